#include "ArchiveTestUtil.h"

#include "core/foundation/StringConversion.h"
#include "core/io/Options.h"
#include "core/io/SaveFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace ArchiveTest;
namespace fs = std::filesystem;

namespace
{

// Saves a one-entry option store with the value to the path in the mode.
bool SaveOptions(const std::wstring& path, const std::wstring& value, const char* mode = "UTF8")
{
    COptions options;
    options.Set(L"[k]", value);
    return options.Save(path, mode);
}

std::wstring LoadedValue(const std::string& path)
{
    COptions options;
    const CFilePtr file = OpenRead(Misc::Text::Utf8ToWide(path));
    std::wstring value;
    if (!options.Load(file.get()) || !options.Get(L"[k]", value))
        return L"(not loaded)";
    return value;
}

unsigned ModeOf(const std::string& path)
{
    struct stat status = {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

size_t FilesIn(const fs::path& folder)
{
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        count += entry.symlink_status().type() == fs::file_type::regular ? 1 : 0;
    return count;
}

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(SaveFile, KeepsTheTargetsPermissions)
{
    CTestFolder folder;
    const mode_t oldMask = ::umask(022);
    for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
    {
        for (const unsigned permissions : {0600u, 0640u, 0755u})
        {
            folder.Write("o.kvocfg", "old");
            ::chmod((folder / "o.kvocfg").c_str(), permissions);
            ASSERT_TRUE(SaveOptions(folder.Wide("o.kvocfg"), L"new", mode)) << mode;
            EXPECT_EQ(ModeOf(folder / "o.kvocfg"), permissions) << mode;
            EXPECT_EQ(LoadedValue(folder / "o.kvocfg"), L"new") << mode;
        }
    }
    // A new file gets the usual permissions.
    ASSERT_TRUE(SaveOptions(folder.Wide("fresh.kvocfg"), L"v"));
    EXPECT_EQ(ModeOf(folder / "fresh.kvocfg"), 0644u);
    ::umask(oldMask);
    EXPECT_EQ(FilesIn(folder.Path()), 2u);
}

// A link may lead out of the game's folders: a save never writes through
// it, nor replaces it, wherever it leads.
TEST(SaveFile, RefusesASymbolicLinkWhereverItLeads)
{
    CTestFolder folder;
    fs::create_directories(folder.Path() / "data");
    folder.Write("data/real.kvocfg", "old");
    const struct
    {
        const char* link;
        std::string target; // as the link holds it
    } cases[] = {
        {"relative.kvocfg", "data/real.kvocfg"},
        {"absolute.kvocfg", folder / "data/real.kvocfg"},
        {"chain.kvocfg", "relative.kvocfg"},
        {"data/inner.kvocfg", "real.kvocfg"},
        {"dangling.kvocfg", "data/new.kvocfg"},
        {"loop-a", "loop-b"},
        {"loop-b", "loop-a"},
    };
    for (const auto& test : cases)
        fs::create_symlink(test.target, folder.Path() / test.link);
    for (const auto& test : cases)
    {
        for (const char* mode : {"UTF8", "BINARY", "COMPRESSED"})
            EXPECT_FALSE(SaveOptions(folder.Wide(test.link), L"through", mode)) << test.link << " " << mode;
        EXPECT_TRUE(fs::is_symlink(folder.Path() / test.link)) << test.link;
    }
    EXPECT_EQ(folder.Read("data/real.kvocfg"), "old");
    EXPECT_FALSE(fs::exists(folder.Path() / "data/new.kvocfg"));
    EXPECT_EQ(FilesIn(folder.Path()), 1u); // no temporary file is left
}

// Another process that holds a save's temporary file as a live save does:
// either a real save of the target, written and waiting to commit, or a
// lock on a file named like a temporary of a process this machine does not
// see (another pid namespace, another host on a shared folder).
class CLiveSaveElsewhere
{
public:
    CLiveSaveElsewhere(const std::wstring& target, const std::string& heldTemporary)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0)
        {
            ::close(ready[0]);
            ::close(go[1]);
            const int held = ::open(heldTemporary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const bool holding = held >= 0 && ::fcntl(held, F_OFD_SETLK, &lock) == 0;
            CSaveFile save(target);
            const bool writing = holding && save.write("from the other process", 22) == 22;
            const char signal = writing ? 'r' : 'x';
            char answer = 0;
            if (::write(ready[1], &signal, 1) != 1 || ::read(go[0], &answer, 1) != 1)
                ::_exit(2);
            ::_exit(writing && save.Commit() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char signal = 0;
        m_writing = m_child > 0 && ::read(ready[0], &signal, 1) == 1 && signal == 'r';
        ::close(ready[0]);
    }
    // A save that was never let commit ends without it.
    ~CLiveSaveElsewhere()
    {
        if (m_go >= 0)
            Commit();
    }
    CLiveSaveElsewhere(const CLiveSaveElsewhere&) = delete;
    CLiveSaveElsewhere& operator=(const CLiveSaveElsewhere&) = delete;

    bool IsWriting() const { return m_writing; }

    // Lets the other save commit; true when it succeeded.
    bool Commit()
    {
        const char go = 'g';
        const bool sent = m_child > 0 && ::write(m_go, &go, 1) == 1;
        ::close(m_go);
        m_go = -1;
        int status = 0;
        while (m_child > 0 && ::waitpid(m_child, &status, 0) < 0 && errno == EINTR)
        {
        }
        return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
    bool m_writing = false;
};

// A killed save leaves its temporary file; the next save of the same
// target removes those that no live save holds, whichever process made
// them. Every other file stays: other targets' temporaries, names that only
// look alike, what is no regular file, and the files that live saves in
// other processes are writing.
TEST(SaveFile, ASaveRemovesOnlyItsOwnTargetsLeftBehindTemporaries)
{
    CTestFolder folder;
    const std::string self = std::to_string(::getpid());
    const std::string longName = std::string(245, 'n') + ".kvo";
    // The long target's temporary of a process with a seven-digit id, cut
    // to the 255-byte name limit.
    const std::string longTemporary = longName.substr(0, 255 - 15) + ".~4000000.7.tmp";
    const std::vector<std::string> leftBehind = {
        "entity.kvo.~4000000.0.tmp",
        "entity.kvo.~" + self + ".999999.tmp",
        "entity.kvo.~1.0.tmp",
        longTemporary,
    };
    const std::vector<std::string> others = {
        "notes.txt.~4000000.0.tmp",
        "level.dat.~3999998.1.tmp",
        "entity.kvo",
        "entity.kvo.~4000000.tmp",
        "entity.kvo.~4000000.0.tmp.bak",
        "entity.kvo.~4000000.0.tmpx",
        "entity.kvo.~4000000.x.tmp",
        "entity.kvo.~.0.tmp",
        "xentity.kvo.~4000000.0.tmp",
        "entity.kv.~4000000.0.tmp",
        "entity.kvo~4000000.0.tmp",
        "Entity.kvo.~4000000.0.tmp",
        "sub/entity.kvo.~4000000.0.tmp",
        longName.substr(0, 200) + ".~4000000.7.tmp",
    };
    for (const std::string& name : leftBehind)
        folder.Write(name, "left behind");
    for (const std::string& name : others)
        folder.Write(name, "another file");
    ASSERT_EQ(::mkfifo((folder / "entity.kvo.~4000000.1.tmp").c_str(), 0600), 0);
    fs::create_directories(folder.Path() / "entity.kvo.~4000000.2.tmp");
    fs::create_symlink("entity.kvo", folder.Path() / "entity.kvo.~4000000.3.tmp");
    const std::vector<std::string> notRegular = {"entity.kvo.~4000000.1.tmp", "entity.kvo.~4000000.2.tmp",
                                                 "entity.kvo.~4000000.3.tmp"};

    const std::set<std::string> before = NamesIn(folder.Path());
    CLiveSaveElsewhere elsewhere(folder.Wide("entity.kvo"), folder / "entity.kvo.~4000001.0.tmp");
    ASSERT_TRUE(elsewhere.IsWriting());
    std::vector<std::string> live;
    for (const std::string& name : NamesIn(folder.Path()))
        if (before.count(name) == 0)
            live.push_back(name);
    ASSERT_EQ(live.size(), 2u); // the other process's save and its held file

    ASSERT_TRUE(SaveOptions(folder.Wide("entity.kvo"), L"this process"));
    ASSERT_TRUE(SaveOptions(folder.Wide(longName), L"long"));
    for (const std::string& name : leftBehind)
        EXPECT_FALSE(fs::exists(folder.Path() / name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(folder.Path() / name)) << name;
    for (const std::string& name : notRegular)
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder.Path() / name))) << name;
    for (const std::string& name : live)
        EXPECT_TRUE(fs::exists(folder.Path() / name)) << name;
    EXPECT_EQ(LoadedValue(folder / "entity.kvo"), L"this process");

    // The other process's save lands after this one.
    EXPECT_TRUE(elsewhere.Commit());
    EXPECT_EQ(folder.Read("entity.kvo"), "from the other process");
}

// Two saves of one target at once in one process: neither removes the
// other's file.
TEST(SaveFile, SavesOfOneTargetAtOnceKeepEachOthersFiles)
{
    CTestFolder folder;
    CSaveFile first(folder.Wide("a.kvocfg"));
    ASSERT_TRUE(first.IsOk());
    ASSERT_EQ(first.write("first", 5), 5);
    ASSERT_TRUE(SaveOptions(folder.Wide("a.kvocfg"), L"second"));
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(folder.Read("a.kvocfg"), "first");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(SaveFile, LongNamesKeepTheTemporaryNameWithinTheLimit)
{
    CTestFolder folder;
    for (const size_t length : {240u, 249u, 255u})
    {
        const std::string name = std::string(length - 7, 'n') + ".kvocfg";
        ASSERT_TRUE(SaveOptions(folder.Wide(name), L"long")) << length;
        EXPECT_EQ(LoadedValue(folder / name), L"long") << length;
    }
    // Cut among multi-byte characters, the temporary name stays UTF-8.
    std::string accented = "a";
    for (int i = 0; i < 123; ++i)
        accented += "\xC3\xA9";
    accented += ".cfg";
    ASSERT_LE(accented.size(), 255u);
    ASSERT_TRUE(SaveOptions(Misc::Text::Utf8ToWide(folder / accented), L"accent"));
    EXPECT_EQ(LoadedValue(folder / accented), L"accent");
    EXPECT_EQ(FilesIn(folder.Path()), 4u);
}

TEST(SaveFile, ANameThatDiffersOnlyInCaseSavesTheExistingFile)
{
    CTestFolder folder;
    folder.Write("Config.KVOCFG", "old");
    ASSERT_TRUE(SaveOptions(folder.Wide("config.kvocfg"), L"new"));
    EXPECT_FALSE(fs::exists(folder.Path() / "config.kvocfg") &&
                 !fs::equivalent(folder.Path() / "config.kvocfg", folder.Path() / "Config.KVOCFG"));
    EXPECT_EQ(LoadedValue(folder / "Config.KVOCFG"), L"new");
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

// A save never replaces a FIFO, a device node or a folder, named directly or
// through a link, and a name with a NUL (which would end it early) saves
// nothing at all.
TEST(SaveFile, RefusesTargetsThatAreNoRegularFileAndNamesWithANul)
{
    CTestFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder.Path() / "folder");
    fs::create_symlink("fifo", folder.Path() / "to-fifo");
    std::vector<std::string> targets = {"fifo", "folder", "to-fifo"};
    // Device nodes need root; this one behaves like /dev/null.
    if (::mknod((folder / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets.push_back("null");
    for (const std::string& target : targets)
    {
        const fs::file_type before = fs::symlink_status(folder.Path() / target).type();
        CSaveFile save(folder.Wide(target));
        EXPECT_FALSE(save.IsOk()) << target;
        EXPECT_EQ(save.write("x", 1), 0) << target;
        EXPECT_FALSE(save.Commit()) << target;
        EXPECT_EQ(fs::symlink_status(folder.Path() / target).type(), before) << target;
        EXPECT_FALSE(SaveOptions(folder.Wide(target), L"x")) << target;
    }
    EXPECT_EQ(fs::status(folder.Path() / "to-fifo").type(), fs::file_type::fifo);

    std::wstring withNul = folder.Wide("nul");
    withNul += std::wstring(1, L'\0') + L".evil";
    CSaveFile save(withNul);
    EXPECT_FALSE(save.IsOk());
    EXPECT_FALSE(save.Commit());
    EXPECT_FALSE(SaveOptions(withNul, L"x"));
    EXPECT_FALSE(fs::exists(folder.Path() / "nul"));
    EXPECT_EQ(FilesIn(folder.Path()), 0u); // no temporary file is left
}
