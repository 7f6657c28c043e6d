// The check of an OBJ text before the model reader reads it: each face
// corner names a position (and a texture coordinate and a normal when it
// gives one) defined before it, counted and read as Irrlicht's reader
// counts and reads them; a refusal names the line.
#include "irrlicht/ModelChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Graphics::CModelChecks;

TEST(ObjCheckTest, CornersAreReadAsIrrlichtReadsThem)
{
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    struct SCase
    {
        const char* what;
        std::string text;
        // The reason, empty when the text passes.
        std::string reason;
    };
    const SCase cases[] = {
        {"plain corners", triangle + "f 1 2 3\n", ""},
        {"all three indices", triangle + "f 1/1/1 2/1/1 3/1/1\n", ""},
        {"no texture coordinate", triangle + "f 1//1 2//1 3//1\n", ""},
        {"counted from the end", triangle + "f -3/-1/-1 -2 -1\n", ""},
        {"a position past the end", triangle + "f 1 2 4\n", "face index out of range in line 6"},
        {"a normal past the end", triangle + "f 1//2 2 3\n", "face index out of range in line 6"},
        {"counted from before the start", triangle + "f -4 1 2\n", "face index out of range in line 6"},
        {"index 0", triangle + "f 0 1 2\n", "face index out of range in line 6"},
        // strtol10 stops at the second minus: "3-1" is 3, "--1" is 0.
        {"a minus inside", triangle + "f 1 2 3-1\n", ""},
        {"two minus signs", triangle + "f 1 2 --1\n", "face index out of range in line 6"},
        {"nine digits", triangle + "f 1 2 000000003\n", ""},
        {"ten digits", triangle + "f 1 2 0000000003\n", "index too long in line 6"},
        {"letters between digits", triangle + "f 1 2 x3\n", ""},
        {"a face without corners", triangle + "f\n", "face without corners in line 6"},
        {"a face before its positions", "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n",
         "face index out of range in line 2"},
        // "v" counts a position only with a space after it.
        {"a tab after v", "v\t0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "face index out of range in line 4"},
        {"CR LF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", ""},
        // A CR ends a line; "\r\n" makes an empty one between.
        {"CR LF counts lines", "v 0 0 0\r\nf 1 2 3\r\n", "face index out of range in line 3"},
        {"CR alone", "v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 3", ""},
        {"a zero byte", triangle + std::string("f 1 2 3\0\n", 9), "control character in line 6"},
        {"a control character", "v 0 0 0\nv 1\x01 0 0\n", "control character in line 2"},
        {"a control character after a CR", "v 0 0 0\r\x02\n", "control character in line 2"},
        {"blanks that are not spaces", triangle + "f\v1\f2\t3\n", ""},
        {"a first line that begins with a blank", " f 1 2 3\nv 0 0 0\n", ""},
        {"a second line that begins with a blank", "v 0 0 0\n f 1 2 3\n",
         "face index out of range in line 2"},
        {"no line end at the end", triangle + "f 1 2 3", ""},
        {"empty", "", ""},
    };
    for (const SCase& test : cases)
    {
        std::string reason;
        EXPECT_EQ(CModelChecks::CheckObj(test.text, reason), test.reason.empty()) << test.what;
        EXPECT_EQ(reason, test.reason) << test.what;
    }
}

} // namespace
