/*
 * Checks the id type end to end: fresh ids are distinct lowercase hyphenated hex, SetId accepts
 * any case but leaves the current id untouched on malformed text, NewId yields random version 4
 * ids that do not repeat even across a fork, and Write and Read carry the id through a text
 * archive.
 */
#include "core/io/ArchiveText.h"
#include "core/io/Uuid.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using Misc::Serialization::CArchiveText;

namespace
{
// The id's text as a string; the text is also a C string (entities hand it
// out as one).
std::string Text(const CUuid& id)
{
    // Reading one character past the view's size checks that the view is followed by a terminating
    // zero.
    EXPECT_EQ(id.GetId().data()[id.GetId().size()], '\0');
    return std::string(id.GetId());
}
} // namespace

TEST(Uuid, TextFormAndParsing)
{
    // The 8-4-4-4-12 form in lowercase hex only, so upper case letters would fail the match.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    CUuid id;
    EXPECT_TRUE(std::regex_match(Text(id), form));
    CUuid other;
    EXPECT_NE(id.GetId(), other.GetId());
    const std::string before = Text(other);
    other.NewId();
    EXPECT_NE(other.GetId(), before);

    // Upper case input is accepted and stored in lowercase.
    EXPECT_TRUE(id.SetId("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_EQ(id.GetId(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    EXPECT_TRUE(id.SetId("00000000-0000-0000-0000-00000000000F"));
    EXPECT_EQ(Text(id), "00000000-0000-0000-0000-00000000000f");
    // Restores a known id so each bad string below can be checked against it.
    EXPECT_TRUE(id.SetId("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    for (const char* bad : {"", "not a uuid", "6ba7b810-9dad-11d1-80b4-00c04fd430c",
                            "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}", "6ba7b810-9dad-11d1-80b4-00c04fd430c8x",
                            "6ba7b810-9dad-11d1-80b4-00c04fd430cg", "6ba7b810+9dad-11d1-80b4-00c04fd430c8",
                            "6ba7b8109-dad-11d1-80b4-00c04fd430c8", " 6ba7b810-9dad-11d1-80b4-00c04fd430c"})
    {
        // The bad strings cover empty, short, braced, trailing, non-hex, wrong-separator,
        // shifted-hyphen and leading-space text; a failed SetId must leave the previous id
        // unchanged.
        EXPECT_FALSE(id.SetId(bad)) << bad;
        EXPECT_EQ(id.GetId(), "6ba7b810-9dad-11d1-80b4-00c04fd430c8") << bad;
    }
    CUuid copy(id);
    EXPECT_EQ(copy.GetId(), id.GetId());
    other = id;
    EXPECT_EQ(other.GetId(), id.GetId());
}

// New ids come from batches of random bytes: across several batches each is
// a random (version 4, RFC 4122 variant) id, none repeats, and the child of a
// fork does not hand out the ids its parent has in its batch.
TEST(Uuid, NewIdsAreRandomAndDistinct)
{
    // Version 4 means the third group starts with 4; the variant makes the fourth group start with
    // 8, 9, a or b.
    const std::regex version4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    CUuid id;
    for (int i = 0; i < 2000; ++i)
    {
        id.NewId();
        ASSERT_TRUE(std::regex_match(Text(id), version4)) << id.GetId();
        // insert reports false in second when the id was already seen.
        ASSERT_TRUE(seen.insert(Text(id)).second) << id.GetId();
    }

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CUuid mine;
        const std::string_view text = mine.GetId();
        const bool written = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // _exit ends the child without running the parent's test teardown or static destructors.
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    char text[36];
    const ssize_t got = read(channel[0], text, sizeof(text));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checked only after waitpid, so the child is always reaped first.
    ASSERT_EQ(got, 36);
    const std::string childId(text, 36);
    const CUuid parentId;
    EXPECT_NE(childId, parentId.GetId());
    EXPECT_EQ(seen.count(childId), 0u);
}

TEST(Uuid, WrittenAndReadInText)
{
    CTestFolder folder;
    CUuid id;
    {
        CArchiveText archive(folder.Wide("id.txt"), true, "KVOTEST", 1030);
        EXPECT_TRUE(id.Write(archive));
    }
    // The archive header takes 3+7+2+10+16+3+3 = 44 characters; what follows must be exactly the
    // id line with CRLF.
    EXPECT_EQ(folder.Read("id.txt").substr(3 + 7 + 2 + 10 + 16 + 3 + 3), "-Id " + Text(id) + "\r\n");
    CArchiveText archive(folder.Wide("id.txt"), false, "KVOTEST", 1);
    CUuid read;
    EXPECT_TRUE(read.Read(archive));
    EXPECT_EQ(read.GetId(), id.GetId());

    folder.Write("bad.txt", "KVOTEST -Id garbage");
    CArchiveText bad(folder.Wide("bad.txt"), false, "KVOTEST", 0);
    const std::string kept = Text(read);
    // A Read that fails to parse must keep the id read before.
    EXPECT_FALSE(read.Read(bad));
    EXPECT_EQ(read.GetId(), kept);
}
