#include "platform/UserFiles.h"

#include "support/ScopedEnvironment.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// The user's data folder is the test's own (XDG_DATA_HOME); the program's
// folder below it is "halvane".
class UserFiles : public ::testing::Test
{
protected:
    fs::path Folder() const { return m_folder.Path() / "data" / "halvane"; }
    std::string Write(const std::string& name, const std::string& content)
    {
        m_error.clear();
        return Platform::WriteUserFile(name, content, m_error);
    }

    CTestFolder m_folder;
    CScopedEnvironment m_dataHome{"XDG_DATA_HOME", (m_folder.Path() / "data").c_str()};
    std::string m_error;
};

fs::perms OthersAndGroup(const fs::path& path)
{
    return fs::symlink_status(path).permissions() & (fs::perms::group_all | fs::perms::others_all);
}

TEST_F(UserFiles, TheFileIsWrittenAndReplacedInThePrivateFolderOfTheProgram)
{
    const std::string path = Write("ErrorReport.txt", "first, longer text\n");
    ASSERT_EQ(path, Folder() / "ErrorReport.txt") << m_error;
    EXPECT_EQ(Platform::UserFilePath("ErrorReport.txt"), path);
    EXPECT_EQ(Write("ErrorReport.txt", "second\n"), path);
    EXPECT_EQ(m_folder.Read("data/halvane/ErrorReport.txt"), "second\n");
    EXPECT_EQ(OthersAndGroup(path), fs::perms::none);
    EXPECT_EQ(OthersAndGroup(Folder()), fs::perms::none);
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);

    for (const char* name : {"", ".", "..", "../escape.txt", "a/b"})
    {
        EXPECT_EQ(Write(name, "x"), "") << name;
        EXPECT_NE(m_error, "") << name;
    }
    EXPECT_FALSE(fs::exists(Folder().parent_path() / "escape.txt"));
}

// Without XDG_DATA_HOME (or with a relative one, which the convention
// ignores) the folder is in the home's ".local/share".
TEST_F(UserFiles, WithoutADataHomeTheFolderIsInTheHome)
{
    const CScopedEnvironment home("HOME", m_folder.Path().c_str());
    for (const char* dataHome : {static_cast<const char*>(nullptr), "relative/data"})
    {
        const CScopedEnvironment chosen("XDG_DATA_HOME", dataHome);
        const fs::path expected = m_folder.Path() / ".local" / "share" / "halvane" / "ErrorReport.txt";
        EXPECT_EQ(Platform::UserFilePath("ErrorReport.txt"), expected);
        EXPECT_EQ(Write("ErrorReport.txt", "report"), expected) << m_error;
    }
}

// Whatever holds the name (planted by someone who could write there, or
// left by accident) is replaced by a new regular file without being opened:
// no write through a link or into another file's data, no wait on a FIFO.
TEST_F(UserFiles, WhateverHoldsTheNameIsReplacedUnopened)
{
    const fs::path victim = m_folder.Path() / "victim.txt";
    const fs::path target = Folder() / "ErrorReport.txt";
    const struct
    {
        const char* planted;
        void (*plant)(const fs::path& target, const fs::path& victim);
    } cases[] = {
        {"a link to another file", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); }},
        {"a hard link to another file",
         [](const fs::path& t, const fs::path& v) { fs::create_hard_link(v, t); }},
        {"a FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0666), 0); }},
        {"a file open to everyone",
         [](const fs::path& t, const fs::path&)
         {
             std::ofstream(t) << "planted";
             fs::permissions(t, fs::perms::all);
         }},
        {"a link to nowhere",
         [](const fs::path& t, const fs::path& v) { fs::create_symlink(v / "gone", t); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.planted);
        m_folder.Write("victim.txt", "keep me");
        std::string error;
        ASSERT_NE(Platform::GetUserFileFolder(error), "") << error;
        fs::remove(target);
        c.plant(target, victim);
        EXPECT_EQ(Write("ErrorReport.txt", "report"), target) << m_error;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(m_folder.Read("data/halvane/ErrorReport.txt"), "report");
        EXPECT_EQ(OthersAndGroup(target), fs::perms::none);
        EXPECT_EQ(m_folder.Read("victim.txt"), "keep me");
    }

    // A folder in its place stays, and the report is not written.
    fs::remove(target);
    fs::create_directory(target);
    EXPECT_EQ(Write("ErrorReport.txt", "report"), "");
    EXPECT_NE(m_error.find(target.string()), std::string::npos) << m_error;
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);
}

// The folder itself is used only when it is a real folder of the user's
// that nobody else may write to.
TEST_F(UserFiles, AFolderThatIsNotPrivatelyTheUsersIsNotUsed)
{
    const fs::path elsewhere = m_folder.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    fs::permissions(elsewhere, fs::perms::owner_all);
    fs::create_directories(Folder().parent_path());
    const struct
    {
        const char* folder;
        void (*make)(const fs::path& folder, const fs::path& elsewhere);
    } cases[] = {
        {"a link to another folder", [](const fs::path& f, const fs::path& e) { fs::create_symlink(e, f); }},
        {"a folder others may write to",
         [](const fs::path& f, const fs::path&)
         {
             fs::create_directory(f);
             fs::permissions(f, fs::perms::owner_all | fs::perms::others_write | fs::perms::others_exec);
         }},
        {"a file", [](const fs::path& f, const fs::path&) { std::ofstream(f) << "not a folder"; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.folder);
        fs::remove_all(Folder());
        c.make(Folder(), elsewhere);
        EXPECT_EQ(Write("ErrorReport.txt", "report"), "");
        EXPECT_NE(m_error.find(Folder().string()), std::string::npos) << m_error;
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    if (::geteuid() == 0)
    {
        // Another user's folder (only root can make one here).
        fs::remove_all(Folder());
        fs::create_directory(Folder());
        fs::permissions(Folder(), fs::perms::owner_all);
        ASSERT_EQ(::chown(Folder().c_str(), 4242, 4242), 0);
        EXPECT_EQ(Write("ErrorReport.txt", "report"), "");
        EXPECT_NE(m_error.find("not the user's own"), std::string::npos) << m_error;
    }
}

} // namespace
