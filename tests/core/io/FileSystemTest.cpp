#include "core/foundation/CurrentDirectory.h"
#include "core/foundation/KVOError.h"
#include "core/io/FileStd.h"
#include "core/io/FileSystem.h"
#include "core/io/FileZip.h"
#include "core/io/SaveFile.h"

#include "support/TestFolder.h"
#include "ZipTestWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{

std::string Contents(IFile* file)
{
    if (!file)
        return "<none>";
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    bytes.resize(
        static_cast<size_t>(std::max(0, file->read(bytes.data(), static_cast<uint32_t>(bytes.size())))));
    return bytes;
}

class FileSystem : public ::testing::Test
{
protected:
    // Opens the name and returns its contents ("<none>" when nothing opens).
    std::string Open(CFileSystem& files, const std::wstring& name, bool fallback = false)
    {
        CFilePtr file(files.OpenFile(name, false, fallback));
        return Contents(file.get());
    }

    // Every match of the pattern, FindFirst then FindNext.
    std::vector<std::wstring> FindAll(CFileSystem& files, const std::wstring& pattern)
    {
        std::vector<std::wstring> found;
        CFileFinder finder(&files, pattern);
        for (bool more = files.FindFirst(finder); more; more = finder.FindNext())
            found.push_back(finder.GetFilePath());
        return found;
    }

    std::wstring Rel(const std::string& name) { return folder.Wide(name); }

    CTestFolder folder;
};

TEST_F(FileSystem, SearchOrderFollowsKeysAndFilingOrder)
{
    folder.Write("low/a.txt", "low");
    folder.Write("high/a.txt", "high");
    folder.Write("high/only-high.txt", "only");
    folder.Write("second/a.txt", "second");
    WriteTestZip(folder / "pack.zip", {{"a.txt", "zipped"}, {"b.txt", "zip b"}});

    CFileSystem files;
    EXPECT_TRUE(files.AddSearchPath(Rel("low"), false, -5));
    EXPECT_TRUE(files.AddSearchPath(Rel("high"), false, -10));
    EXPECT_TRUE(files.AddSearchPath(Rel("second"), false, -10));
    EXPECT_EQ(Open(files, L"a.txt"), "high");
    EXPECT_EQ(Open(files, L"only-high.txt"), "only");

    // An archive filed ahead of the folders is searched first.
    EXPECT_TRUE(files.AddSearchZip(Rel("pack.zip"), false, -20, ""));
    EXPECT_EQ(Open(files, L"a.txt"), "zipped");
    CFilePtr zipped(files.OpenFile(L"A.TXT"));
    ASSERT_TRUE(zipped);
    EXPECT_EQ(zipped->GetPath(), Rel("pack.zip") + L"/a.txt");

    files.RemoveSearchPaths(-20);
    EXPECT_EQ(Open(files, L"a.txt"), "high");
    files.RemoveSearchPaths(-10);
    EXPECT_EQ(Open(files, L"a.txt"), "low");
    files.RemoveAllSearchPaths();
    EXPECT_EQ(Open(files, L"a.txt"), "<none>");

    // Missing folders and archives are not filed.
    EXPECT_FALSE(files.AddSearchPath(Rel("nowhere"), true, 0));
    EXPECT_FALSE(files.AddSearchPath(Rel("pack.zip"), false, 0));
    EXPECT_FALSE(files.AddSearchZip(Rel("nowhere.zip"), false, 0, ""));
    EXPECT_FALSE(files.AddSearchZip(Rel("low"), false, 0, ""));
    EXPECT_EQ(FindAll(files, L"*"), std::vector<std::wstring>());
}

TEST_F(FileSystem, NamesFromWindowsMatchWithoutCase)
{
    folder.Write("Assets/Textures/Wall.PNG", "wall");
    CFileSystem files;
    EXPECT_TRUE(files.AddSearchPath(Rel("ASSETS"), false, 0));
    EXPECT_EQ(Open(files, L"textures\\wall.png"), "wall");
    EXPECT_EQ(Open(files, L"TEXTURES/WALL.png"), "wall");
    // A path on disk opens directly whatever its case and separators.
    EXPECT_EQ(Open(files, folder.Wide() + L"\\assets\\TEXTURES\\wall.png"), "wall");

    CFilePtr file(files.OpenFile(L"Textures/wall.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetPath(), Rel("Assets/Textures/Wall.PNG"));
}

// A name longer than any file can have opens nothing.
TEST_F(FileSystem, NamesLongerThanAnyFileOpenNothing)
{
    folder.Write("a.txt", "A");
    CFileSystem files;
    files.AddSearchPath(Rel(""), false, 0);
    const std::wstring longName = std::wstring(CFileSystem::kLongestName, L'a') + L".txt";
    EXPECT_EQ(Open(files, longName, true), "<none>");
    EXPECT_EQ(Open(files, Rel("") + L"/" + longName), "<none>");
    EXPECT_EQ(Open(files, L"a.txt"), "A");
}

TEST_F(FileSystem, FallsBackToTheBareFileName)
{
    folder.Write("data/model.obj", "model");
    WriteTestZip(folder / "pack.zip", {{"gfx/deep/tex.png", "tex"}});
    CFileSystem files;
    files.AddSearchPath(Rel("data"), false, 0);
    EXPECT_EQ(Open(files, L"meshes/old/model.obj"), "<none>");
    EXPECT_EQ(Open(files, L"meshes/old/model.obj", true), "model");

    // An archive with the retry flag matches by file name alone.
    files.AddSearchZip(Rel("pack.zip"), false, 1, "");
    EXPECT_EQ(Open(files, L"other/tex.png"), "<none>");
    files.RemoveSearchPaths(1);
    files.AddSearchZip(Rel("pack.zip"), true, 1, "");
    EXPECT_EQ(Open(files, L"other/tex.png"), "tex");
}

TEST_F(FileSystem, AddingClearsTheCachedMisses)
{
    folder.Write("late/late.txt", "late");
    WriteTestZip(folder / "late.zip", {{"zipped.txt", "z"}});
    CFileSystem files;
    EXPECT_EQ(Open(files, L"late.txt"), "<none>");
    EXPECT_EQ(Open(files, L"zipped.txt"), "<none>");
    files.AddSearchPath(Rel("late"), false, 0);
    EXPECT_EQ(Open(files, L"late.txt"), "late");
    files.AddSearchZip(Rel("late.zip"), false, 0, "");
    EXPECT_EQ(Open(files, L"zipped.txt"), "z");

    // A file that appears in a folder already searched stays unseen until
    // the cache is cleared (or switched off).
    EXPECT_EQ(Open(files, L"new.txt"), "<none>");
    folder.Write("late/new.txt", "new");
    EXPECT_EQ(Open(files, L"new.txt"), "<none>");
    files.ClearSearchCache();
    EXPECT_EQ(Open(files, L"new.txt"), "new");
    folder.Write("late/newer.txt", "newer");
    files.EnableSearchCache(false);
    EXPECT_FALSE(files.IsSearchCacheEnabled());
    EXPECT_EQ(Open(files, L"newer.txt"), "newer");
}

TEST_F(FileSystem, EnumerationIsTheSameWithAndWithoutTheCache)
{
    folder.Write("one/a.txt", "");
    folder.Write("one/b.b.txt", "");
    folder.Write("one/c.cfg", "");
    folder.Write("one/noext", "");
    folder.Write("one/sub/d.txt", "");
    folder.Write("two/e.txt", "");
    WriteTestZip(folder / "pack.zip", {{"z1.txt", ""}, {"z2.txt", ""}});

    CFileSystem files(nullptr, false);
    files.AddSearchPath(Rel("one"), false, 0);
    files.AddSearchZip(Rel("pack.zip"), false, 1, "");
    files.AddSearchPath(Rel("two"), false, 2);
    const std::vector<std::wstring> expected = {Rel("one/a.txt"), Rel("one/b.b.txt"), Rel("pack.zip/z1.txt"),
                                                Rel("two/e.txt")};
    EXPECT_EQ(FindAll(files, L"*.txt"), expected);

    // The cached first match is neither repeated nor does it hide the rest.
    files.EnableSearchCache(true);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(FindAll(files, L"*.txt"), expected) << run;

    // "*.*" is every entry, with or without a dot; folders are matches too.
    EXPECT_EQ(FindAll(files, L"*.*").size(), 7u); // five in one, one from the archive, one in two
    CFileFinder finder(&files, L"s?b");
    ASSERT_TRUE(files.FindFirst(finder));
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.IsInArchive());
    EXPECT_FALSE(finder.IsDotEntry());
    EXPECT_EQ(finder.GetFileName(), L"sub");
    EXPECT_EQ(FindAll(files, L"SUB/*.TXT"), std::vector<std::wstring>{Rel("one/sub/d.txt")});

    // A finder of another file system, or without a pattern, finds nothing.
    CFileSystem other;
    CFileFinder foreign(&other, L"*.txt");
    EXPECT_FALSE(files.FindFirst(foreign));
    CFileFinder empty(&files, L"");
    EXPECT_FALSE(files.FindFirst(empty));
    EXPECT_EQ(empty.GetFilePath(), L"");
}

TEST_F(FileSystem, RecursiveSearchPathsDoNotFollowLinks)
{
    folder.Write("tree/top.txt", "top");
    folder.Write("tree/a/b/deep.txt", "deep");
    folder.Write("outside/secret.txt", "secret");
    std::filesystem::create_directory_symlink(folder.Path() / "outside", folder.Path() / "tree/link");
    std::filesystem::create_directory_symlink(folder.Path() / "tree", folder.Path() / "tree/a/loop");

    CFileSystem files;
    EXPECT_TRUE(files.AddSearchPath(Rel("tree"), true, 0));
    EXPECT_EQ(Open(files, L"deep.txt"), "deep");
    EXPECT_EQ(Open(files, L"secret.txt"), "<none>");
    EXPECT_EQ(Open(files, L"link/secret.txt"), "secret"); // explicit paths through a link still work
}

TEST_F(FileSystem, RecursiveSearchPathsStayInsideTheTreeWhateverItsNamesHold)
{
    // Folders named "..\outside" and "..\" are folders of the tree on disk;
    // read as engine paths they would lead out of it, or round in a circle.
    folder.Write("tree/a/deep.txt", "deep");
    folder.Write("tree/..\\outside/inner.txt", "inner");
    folder.Write("tree/a/..\\/loop.txt", "loop");
    folder.Write("outside/secret.txt", "secret");

    CFileSystem files;
    EXPECT_TRUE(files.AddSearchPath(Rel("tree"), true, 0));
    EXPECT_EQ(Open(files, L"deep.txt"), "deep");
    EXPECT_EQ(Open(files, L"secret.txt"), "<none>");
}

TEST_F(FileSystem, ZipFilesReadFromMemory)
{
    const std::string big = TestBytes(100000, 9);
    SZipTestEntry secret{"secret.txt", "hidden"};
    secret.password = "pw";
    WriteTestZip(folder / "pack.zip", {{"big.bin", big}, {"small.txt", "0123456789"}, secret, {"dir/", ""}});

    CFileSystem files;
    files.AddSearchZip(Rel("pack.zip"), false, 0, "pw");
    EXPECT_EQ(Open(files, L"big.bin"), big);
    EXPECT_EQ(Open(files, L"secret.txt"), "hidden");
    EXPECT_EQ(Open(files, L"dir"), "<none>"); // a folder entry does not open

    CFilePtr file(files.OpenFile(L"small.txt"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsOk());
    EXPECT_EQ(file->getSize(), 10);
    char buffer[8];
    EXPECT_TRUE(file->seek(6));
    EXPECT_EQ(file->read(buffer, 8), 4); // only what is left
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(file->read(buffer, 8), 0);
    EXPECT_TRUE(file->seek(-5));
    EXPECT_EQ(file->getPos(), 0);
    EXPECT_TRUE(file->seek(3, true));
    EXPECT_TRUE(file->seek(-1, true));
    EXPECT_EQ(file->getPos(), 2);
    EXPECT_TRUE(file->seek(99));
    EXPECT_EQ(file->getPos(), 10);
    EXPECT_EQ(std::string(file->getFileName().c_str()), folder / "pack.zip" + "/small.txt");
    try
    {
        file->write("x", 1);
        FAIL();
    }
    catch (const Misc::Error::CKVOError& error)
    {
        EXPECT_EQ(error.GetMessage(), L"[CFileZip::write] Not implemented");
    }

    // The wrong password: the entry is found but holds nothing.
    files.RemoveAllSearchPaths();
    files.AddSearchZip(Rel("pack.zip"), false, 0, "wrong");
    CFilePtr locked(files.OpenFile(L"secret.txt"));
    ASSERT_TRUE(locked);
    EXPECT_FALSE(locked->IsOk());
    EXPECT_EQ(locked->getSize(), 0);
    EXPECT_EQ(locked->read(buffer, 8), 0);
}

// The name the file system gives a file in an archive ("<archive>/<path
// inside>", as a search result and as the file's path) opens that file
// again and is found again as itself, in both kinds of mount, by the
// archive's path as mounted or as an absolute one, without regard to case;
// another archive that matches file names alone never answers it.
TEST_F(FileSystem, NamesOfArchiveEntriesOpenBack)
{
    WriteTestZip(folder / "names.zip", {{"sub/x.txt", "names x"}, {"y.txt", "names y"}, {"sub/deeper/", ""}});
    WriteTestZip(folder / "full.zip", {{"sub/x.txt", "full x"}, {"z.txt", "full z"}});
    folder.Write("cwd/.keep", "");
    const CCurrentDirectory current(Rel("cwd"), true);
    CFileSystem files;
    ASSERT_TRUE(files.AddSearchZip(L"../names.zip", true, 0, ""));
    ASSERT_TRUE(files.AddSearchZip(Rel("full.zip"), false, 1, ""));
    const std::wstring names = Rel("names.zip");
    const std::wstring full = Rel("full.zip");

    // Every file of both archives, found by its path inside.
    const struct
    {
        std::wstring pattern;
        std::wstring path;
        std::string contents;
    } found[] = {
        {L"sub/x.txt", L"../names.zip/sub/x.txt", "names x"},
        {L"y.txt", L"../names.zip/y.txt", "names y"},
        {L"z.txt", full + L"/z.txt", "full z"},
    };
    for (const auto& f : found)
    {
        const std::vector<std::wstring> paths = FindAll(files, f.pattern);
        ASSERT_FALSE(paths.empty()) << f.pattern;
        EXPECT_EQ(paths.front(), f.path);
        EXPECT_EQ(Open(files, f.path), f.contents) << f.path;
        EXPECT_EQ(FindAll(files, f.path).front(), f.path);
        CFilePtr file(files.OpenFile(f.path));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetPath(), f.path);
        const std::optional<SFindRecord> record = files.LookUpArchivePath(f.path);
        ASSERT_TRUE(record) << f.path;
        EXPECT_FALSE(record->isDirectory);
    }

    // Other spellings of those names, and names that name nothing.
    const struct
    {
        std::wstring name;
        std::string contents;
    } spelled[] = {
        {names + L"/sub/x.txt", "names x"},
        {L"../NAMES.ZIP\\Sub\\X.TXT", "names x"},
        {L"./../names.zip/sub/./x.txt", "names x"},
        {full + L"/sub/x.txt", "full x"},
        {full + L"/sub/../z.txt", "full z"},
        {L"../names.zip/x.txt", "<none>"},      // not where it is in the archive
        {full + L"/y.txt", "<none>"},           // in the other archive only
        {L"../names.zip/sub/deeper", "<none>"}, // a folder
    };
    for (const auto& n : spelled)
    {
        EXPECT_EQ(Open(files, n.name), n.contents) << n.name;
        const std::vector<std::wstring> paths = FindAll(files, n.name);
        if (n.contents == "<none>")
            EXPECT_TRUE(paths.empty() || paths.front().find(L"deeper") != std::wstring::npos) << n.name;
        else
            EXPECT_EQ(paths.size(), 1u) << n.name;
    }
    // A folder entry is found as a folder, and is no file.
    const std::optional<SFindRecord> deeper = files.LookUpArchivePath(L"../names.zip/sub/deeper");
    ASSERT_TRUE(deeper);
    EXPECT_TRUE(deeper->isDirectory);
    EXPECT_FALSE(files.LookUpArchivePath(L"../names.zip/nothing.txt"));
    EXPECT_FALSE(files.LookUpArchivePath(L"sub/x.txt"));
    EXPECT_FALSE(files.LookUpArchivePath(std::wstring(L"../names.zip/y.txt\0", 19)));

    // Once the archive is no longer mounted its names open nothing.
    files.RemoveSearchPaths(0);
    EXPECT_EQ(Open(files, L"../names.zip/y.txt"), "<none>");
    EXPECT_FALSE(files.LookUpArchivePath(L"../names.zip/y.txt"));
}

// While a file from an archive is read, the names it gives are looked for
// beside it in the archive first (a relative name only, and only inside the
// archive), then as before; a scope of a file that is not in an archive,
// or of another file system, changes nothing.
TEST_F(FileSystem, NamesAFileInAnArchiveGivesAreLookedForBesideItFirst)
{
    WriteTestZip(folder / "game.zip", {{"skin.png", "root"},
                                       {"models/m.obj", "model"},
                                       {"models/skin.png", "beside"},
                                       {"models/maps/bump.png", "beside, deeper"},
                                       {"top.png", "root only"},
                                       {"models.png", "root, named like the folder"}});
    folder.Write("first/skin.png", "search folder");
    folder.Write("first/top.png", "search folder top");
    folder.Write("first/escape.txt", "search folder escape");
    folder.Write("loose/m.obj", "loose model");
    CFileSystem files;
    ASSERT_TRUE(files.AddSearchPath(Rel("first"), false, -10));
    ASSERT_TRUE(files.AddSearchZip(Rel("game.zip"), false, 0, ""));
    ASSERT_TRUE(files.AddSearchPath(Rel("loose"), false, 10));
    const std::wstring model = Rel("game.zip") + L"/models/m.obj";

    const struct
    {
        const wchar_t* name;
        std::string beside;
        std::string elsewhere;
    } cases[] = {
        {L"skin.png", "beside", "search folder"},
        {L"SKIN.PNG", "beside", "search folder"},
        {L"maps/bump.png", "beside, deeper", "<none>"},
        {L"maps\\bump.png", "beside, deeper", "<none>"},
        {L"../top.png", "root only", "<none>"},
        {L"top.png", "search folder top", "search folder top"},
        {L"../../escape.txt", "<none>", "<none>"},
        {L"escape.txt", "search folder escape", "search folder escape"},
        {L"../models.png", "root, named like the folder", "<none>"},
    };
    for (const auto& c : cases)
    {
        {
            const CFileSystem::CNeighbourScope scope(files, model);
            EXPECT_TRUE(files.HasNeighbourFolder());
            EXPECT_EQ(Open(files, c.name), c.beside) << c.name;
            // A file that is not in an archive, read meanwhile, has no
            // neighbours there.
            const CFileSystem::CNeighbourScope inner(files, Rel("loose/m.obj"));
            EXPECT_FALSE(files.HasNeighbourFolder());
            EXPECT_EQ(Open(files, c.name), c.elsewhere) << c.name;
        }
        EXPECT_FALSE(files.HasNeighbourFolder());
        EXPECT_EQ(Open(files, c.name), c.elsewhere) << c.name;
        // Another file system's scope does not count here.
        CFileSystem other;
        ASSERT_TRUE(other.AddSearchZip(Rel("game.zip"), false, 0, ""));
        const CFileSystem::CNeighbourScope scope(other, model);
        EXPECT_EQ(Open(files, c.name), c.elsewhere) << c.name;
    }
    // An absolute name is never taken beside the file as it is; when no
    // search entry holds it, its file name is looked for beside the file
    // before an archive that matches file names alone answers it.
    const CFileSystem::CNeighbourScope scope(files, model);
    EXPECT_EQ(Open(files, Rel("first/skin.png")), "search folder");
    EXPECT_EQ(Open(files, L"/nowhere/top.png"), "<none>");
    {
        CFileSystem byNames;
        ASSERT_TRUE(byNames.AddSearchZip(Rel("game.zip"), true, 0, ""));
        EXPECT_EQ(Open(byNames, L"/nowhere/skin.png"), "root");
        const CFileSystem::CNeighbourScope byNamesScope(byNames, model);
        EXPECT_EQ(Open(byNames, L"/nowhere/skin.png"), "beside");
        EXPECT_EQ(Open(byNames, L"/nowhere/top.png"), "root only");
    }
    // Nor once the archive is no longer mounted.
    files.RemoveSearchPaths(0);
    EXPECT_EQ(Open(files, L"skin.png"), "search folder");
}

// A folder inside a mounted archive, by the name the file system gives it,
// is a search path as a folder on disk is: with or without its sub-folders,
// by full names, for names and patterns; the files it finds are named in
// the archive and open back.
TEST_F(FileSystem, FoldersInsideArchivesAreSearchPaths)
{
    WriteTestZip(folder / "game.zip", {{"Worlds/one/level.txt", "level"},
                                       {"Worlds/one/models/tree.obj", "tree"},
                                       {"Worlds/one/models/deep/rock.obj", "rock"},
                                       {"Worlds/two/level.txt", "other level"},
                                       {"empty/", ""},
                                       {"top.txt", "top"}});
    const std::wstring zip = Rel("game.zip");
    const struct
    {
        std::wstring folder;
        bool recursive;
        bool added;
        std::vector<std::pair<std::wstring, std::string>> opened;
        std::vector<std::pair<std::wstring, std::wstring>> found;
    } cases[] = {
        {zip + L"/worlds/ONE",
         false,
         true,
         {{L"level.txt", "level"},
          {L"models/tree.obj", "tree"},
          {L"tree.obj", "<none>"},
          {L"top.txt", "<none>"}},
         {{L"level.txt", zip + L"/Worlds/one/level.txt"},
          {L"models/*.obj", zip + L"/Worlds/one/models/tree.obj"}}},
        {zip + L"/Worlds/one",
         true,
         true,
         {{L"level.txt", "level"},
          {L"tree.obj", "tree"},
          {L"rock.obj", "rock"},
          {L"deep/rock.obj", "rock"},
          {L"../two/level.txt", "other level"}},
         {{L"rock.obj", zip + L"/Worlds/one/models/deep/rock.obj"},
          {L"r*.obj", zip + L"/Worlds/one/models/deep/rock.obj"}}},
        {zip + L"/empty", true, true, {{L"top.txt", "<none>"}}, {}},
        {zip + L"/Worlds/three", true, false, {}, {}},
        {zip + L"/top.txt", false, false, {}, {}},
        {zip, false, false, {}, {}}, // the archive is a file, not a folder
    };
    for (const auto& c : cases)
    {
        CFileSystem files;
        ASSERT_TRUE(files.AddSearchZip(zip, true, 5, ""));
        // The archive itself is searched after the folder, by file names.
        EXPECT_EQ(files.AddSearchPath(c.folder, c.recursive, 1), c.added) << c.folder;
        EXPECT_EQ(files.IsArchiveFolder(c.folder), c.added && c.folder != zip) << c.folder;
        // Another file system searches the folder of this one's archive.
        CFileSystem single;
        EXPECT_EQ(single.AddSearchPathIn(files, c.folder, c.recursive, 0), c.added) << c.folder;
        for (const auto& [name, contents] : c.opened)
            EXPECT_EQ(Open(single, name), contents) << c.folder << " " << name;
        files.RemoveSearchPaths(5);
        for (const auto& [name, contents] : c.opened)
            EXPECT_EQ(Open(files, name), contents) << c.folder << " " << name;
        for (const auto& [pattern, path] : c.found)
        {
            const std::vector<std::wstring> found = FindAll(files, pattern);
            ASSERT_EQ(found.size(), 1u) << c.folder << " " << pattern;
            EXPECT_EQ(found.front(), path);
            EXPECT_NE(Open(files, found.front()), "<none>") << path;
        }
        // Its names open while it is searched, and only what lies in it.
        EXPECT_EQ(Open(files, zip + L"/top.txt"), "<none>");
        files.RemoveSearchPaths(1);
        EXPECT_EQ(Open(files, L"level.txt"), "<none>");
    }
}

TEST_F(FileSystem, ZipEntriesWithLyingSizesGiveNothing)
{
    WriteTestZip(folder / "pack.zip", {{"data.bin", TestBytes(5000)}});
    std::string bytes = folder.Read("pack.zip");
    // Claim a size far beyond what the compressed data can hold, in the
    // local header and the central directory alike.
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"})
    {
        const size_t at = bytes.find(signature) + (signature[2] == 3 ? 22 : 24);
        bytes.replace(at, 4, std::string("\x00\x00\x00\x20", 4)); // 512 MiB
    }
    folder.Write("lying.zip", bytes);
    CFileSystem files;
    files.AddSearchZip(Rel("lying.zip"), false, 0, "");
    CFilePtr file(files.OpenFile(L"data.bin"));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->IsOk());
    EXPECT_EQ(file->getSize(), 0);

    // A plausible size that is a little too large: a read of the whole
    // entry (straight into the caller's buffer) reports nothing read, and
    // so does a read in pieces.
    bytes = folder.Read("pack.zip");
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"})
    {
        const size_t at = bytes.find(signature) + (signature[2] == 3 ? 22 : 24);
        bytes[at + 1] = static_cast<char>(bytes[at + 1] + 1); // 256 bytes more
    }
    folder.Write("longer.zip", bytes);
    files.RemoveAllSearchPaths();
    files.AddSearchZip(Rel("longer.zip"), false, 0, "");
    for (uint32_t piece : {5256u, 100u})
    {
        CFilePtr longer(files.OpenFile(L"data.bin"));
        ASSERT_TRUE(longer);
        EXPECT_EQ(longer->getSize(), 5256); // as declared, until it is read
        std::string buffer(5256, '\0');
        EXPECT_EQ(longer->read(buffer.data(), piece), 0);
        EXPECT_EQ(longer->getSize(), 0);
        EXPECT_FALSE(longer->IsOk());
    }
}

TEST_F(FileSystem, ZipEntriesThatExpandFarBeyondTheirBytesAreNotHeldWhole)
{
    // Blanks unzip to about a thousand times their size: past the fixed
    // budget and the factor of the compressed bytes, an entry is not
    // unzipped whole (its size reads 0, so no caller makes room for it),
    // though read as a stream it gives its bytes as a file on disk would.
    const std::string blanks(size_t(kZipWholeBudget) + (16u << 20), '\0');
    const std::string fewerBlanks(size_t(kZipWholeBudget) + (1u << 20), '\0');
    WriteTestZip(folder / "blanks.zip", {{"blanks.bin", blanks}, {"fewer.bin", fewerBlanks}});
    CFileSystem files;
    files.AddSearchZip(Rel("blanks.zip"), false, 0, "");

    CFilePtr whole(files.OpenFile(L"blanks.bin"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getSize(), 0);
    EXPECT_FALSE(whole->IsOk());
    char byte = 'x';
    EXPECT_EQ(whole->read(&byte, 1), 0);

    CFilePtr streamed(files.OpenFile(L"blanks.bin"));
    ASSERT_TRUE(streamed);
    streamed->ReadAsStream();
    EXPECT_EQ(streamed->getSize(), static_cast<long>(blanks.size()));
    std::string piece(1 << 16, 'x');
    ASSERT_TRUE(streamed->seek(static_cast<long>(blanks.size() - piece.size())));
    EXPECT_EQ(streamed->read(piece.data(), static_cast<uint32_t>(piece.size())),
              static_cast<int32_t>(piece.size()));
    EXPECT_EQ(piece, std::string(piece.size(), '\0'));
    EXPECT_TRUE(streamed->IsOk());

    // Within the budget an entry unzips whole, however far it expands.
    CFilePtr fewer(files.OpenFile(L"fewer.bin"));
    ASSERT_TRUE(fewer);
    EXPECT_EQ(fewer->getSize(), static_cast<long>(fewerBlanks.size()));
    EXPECT_TRUE(fewer->IsOk());
}

TEST_F(FileSystem, ZipEntriesReadAsStreamsGiveTheSameBytes)
{
    // Read as a stream, an entry gives the bytes it gives whole, read in
    // pieces, forwards past a gap and back again; a size that lies or data
    // that does not match its CRC end with the file no longer OK.
    const std::string big = TestBytes(300000, 4);
    WriteTestZip(folder / "pack.zip", {{"deflated.bin", big}, {"stored.bin", big, false}});
    CFileSystem files;
    files.AddSearchZip(Rel("pack.zip"), false, 0, "");
    for (const wchar_t* name : {L"deflated.bin", L"stored.bin"})
    {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        CFilePtr file(files.OpenFile(name));
        ASSERT_TRUE(file);
        file->ReadAsStream();
        std::string read;
        char piece[777];
        for (int32_t got; (got = file->read(piece, sizeof piece)) > 0;)
            read.append(piece, static_cast<size_t>(got));
        EXPECT_TRUE(read == big);
        EXPECT_TRUE(file->IsOk());
        const struct
        {
            long at;
            uint32_t length;
        } steps[] = {{1000, 5000}, {250000, 40000}, {4, 3}, {299990, 100}, {0, 300000}, {120000, 1}};
        for (const auto& step : steps)
        {
            std::string bytes(step.length, '\0');
            ASSERT_TRUE(file->seek(step.at));
            const int32_t got = file->read(bytes.data(), step.length);
            ASSERT_EQ(got, std::min<long>(step.length, 300000 - step.at)) << step.at;
            EXPECT_TRUE(bytes.compare(0, static_cast<size_t>(got), big, static_cast<size_t>(step.at),
                                      static_cast<size_t>(got)) == 0)
                << step.at;
        }
        EXPECT_TRUE(file->IsOk());
    }

    // The stored entry's last byte changed: its CRC no longer matches.
    std::string damaged = folder.Read("pack.zip");
    const size_t stored = damaged.find("stored.bin") + std::strlen("stored.bin");
    damaged[stored + big.size() - 1] = static_cast<char>(damaged[stored + big.size() - 1] ^ 1);
    // A deflated entry that claims 256 bytes more than it holds.
    WriteTestZip(folder / "small.zip", {{"data.bin", TestBytes(5000)}});
    std::string longer = folder.Read("small.zip");
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"})
    {
        const size_t at = longer.find(signature) + (signature[2] == 3 ? 22 : 24);
        longer[at + 1] = static_cast<char>(longer[at + 1] + 1);
    }
    folder.Write("damaged.zip", damaged);
    folder.Write("longer.zip", longer);
    const struct
    {
        const char* zip;
        const wchar_t* name;
        size_t arrives;
    } cases[] = {{"damaged.zip", L"stored.bin", big.size()}, {"longer.zip", L"data.bin", 5000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zip);
        files.RemoveAllSearchPaths();
        files.AddSearchZip(Rel(c.zip), false, 0, "");
        CFilePtr file(files.OpenFile(c.name));
        ASSERT_TRUE(file);
        file->ReadAsStream();
        size_t arrived = 0;
        char piece[4096];
        for (int32_t got; (got = file->read(piece, sizeof piece)) > 0;)
            arrived += static_cast<size_t>(got);
        EXPECT_EQ(arrived, c.arrives);
        EXPECT_FALSE(file->IsOk());
        EXPECT_EQ(file->read(piece, sizeof piece), 0);
    }
}

TEST_F(FileSystem, DiskFilesOpenLazily)
{
    {
        CFileStd out(Rel("Out/new.bin"), L"wb"); // the folder does not exist
        EXPECT_FALSE(out.IsOk());
    }
    std::filesystem::create_directory(folder.Path() / "Out");
    {
        CFileStd out(Rel("OUT/new.bin"), L"wb"); // folder matched without case
        EXPECT_EQ(out.write("hello world", 11), 11);
        EXPECT_EQ(out.getSize(), 11);
        EXPECT_TRUE(out.seek(0));
        EXPECT_EQ(out.write("J", 1), 1);
        EXPECT_EQ(out.getSize(), 11); // overwriting does not grow the file
        EXPECT_EQ(out.getPos(), 1);
    }
    EXPECT_EQ(folder.Read("Out/new.bin"), "Jello world");
    CFileStd in(Rel("out\\NEW.bin"), L"rb");
    EXPECT_EQ(in.getSize(), 11);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(in.GetPath(), Rel("out/NEW.bin"));
    EXPECT_EQ(Contents(&in), "Jello world");
    EXPECT_EQ(in.write("x", 1), 0);
    CFileStd missing(Rel("missing.bin"), L"rb");
    EXPECT_FALSE(missing.IsOk());
    EXPECT_EQ(missing.getSize(), 0);
    EXPECT_EQ(missing.read(nullptr, 0), 0);
}

// The descriptors the process holds now.
size_t OpenDescriptors()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}

TEST_F(FileSystem, DiskFilesLetGoOfTheirDescriptorAndReadOnWhereTheyWere)
{
    folder.Write("data.bin", "abcdefghij");
    CFileStd in(Rel("data.bin"), L"rb");
    char piece[4] = {};
    ASSERT_EQ(in.read(piece, 4), 4);
    const size_t open = OpenDescriptors();
    in.ReleaseDescriptor();
    EXPECT_EQ(OpenDescriptors(), open - 1);
    in.ReleaseDescriptor(); // nothing left to let go of
    EXPECT_EQ(in.getPos(), 4);
    EXPECT_EQ(in.read(piece, 3), 3);
    EXPECT_EQ(std::string(piece, 3), "efg");
    EXPECT_EQ(OpenDescriptors(), open);

    // A file written keeps its descriptor: opened again it would be emptied.
    {
        CFileStd out(Rel("out.bin"), L"wb");
        ASSERT_EQ(out.write("abc", 3), 3);
        out.ReleaseDescriptor();
        EXPECT_EQ(OpenDescriptors(), open + 1);
        EXPECT_EQ(out.write("def", 3), 3);
    }
    EXPECT_EQ(folder.Read("out.bin"), "abcdef");

    // Gone meanwhile: the next read finds nothing and says why.
    in.ReleaseDescriptor();
    std::filesystem::remove(folder.Path() / "data.bin");
    EXPECT_EQ(in.read(piece, 3), 0);
    EXPECT_FALSE(in.IsOk());
    EXPECT_EQ(in.GetOpenError(), ENOENT);
}

} // namespace
