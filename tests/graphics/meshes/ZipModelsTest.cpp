// Models and fonts shipped in a zip archive, in a folder of it: the engine
// loads each model with the buffers, vertices and textures (each font with
// the pages) that Irrlicht's own load from the same archive gives (its file system reading the archive, by
// full names or by file names alone), whether the archive is mounted by the engine's file system (by full
// names or by file names alone, by an absolute or a relative path) or unzipped into a search folder. The
// files a model names are taken from its own folder in the archive before any other place that holds files of
// those names.
#include "graphics/textures/ScriptedEngine.h"
#include "core/io/ZipTestWriter.h"
#include "support/MeshSummary.h"
#include "support/ModelFixtures.h"
#include "support/TestFolder.h"

#include "core/app/Application.h"
#include "core/foundation/CurrentDirectory.h"
#include "core/foundation/StringConversion.h"
#include "core/io/File.h"
#include "graphics/engine/GraphicsEngine.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

using namespace irr;

// The models and what they name, all in "sub/": an OBJ with its material
// library and a PNG, a 3DS with a TGA, a B3D with the same PNG.
std::vector<SZipTestEntry> ModelEntries()
{
    std::vector<SZipTestEntry> entries;
    for (const auto& [name, bytes] : ModelFixtures::ObjWithMaterials("textured"))
        entries.emplace_back("sub/" + name, bytes);
    entries.emplace_back("sub/triangle.3ds", ModelFixtures::ThreeDs("skin.tga"));
    entries.emplace_back("sub/skin.tga", ModelFixtures::Tga(10, 200, 30));
    entries.emplace_back("sub/skinned.b3d", ModelFixtures::SkinnedB3d());
    return entries;
}

const char* const kModels[] = {"sub/textured.obj", "sub/triangle.3ds", "sub/skinned.b3d"};

// The whole file (an engine file or one of Irrlicht's), dropped after; ""
// for none.
template <class File> std::string ReadAll(File* file)
{
    std::string bytes;
    if (file == nullptr)
        return bytes;
    bytes.resize(static_cast<size_t>(file->getSize()));
    if (!bytes.empty() && file->read(bytes.data(), static_cast<uint32_t>(bytes.size())) != file->getSize())
        bytes.clear();
    file->drop();
    return bytes;
}

// What a model is compared by: its summary and, for every buffer, the
// bytes of the file its first texture came from ("" for none).
struct SLoaded
{
    SMeshSummary summary;
    std::vector<std::string> textures;
};

template <class ReadTexture> SLoaded Describe(scene::IAnimatedMesh* mesh, ReadTexture readTexture)
{
    SLoaded loaded;
    if (mesh == nullptr)
        return loaded;
    loaded.summary = SMeshSummary::Of(mesh);
    scene::IMesh* first = mesh->getMesh(0);
    for (u32 index = 0; first != nullptr && index < first->getMeshBufferCount(); ++index)
    {
        video::ITexture* texture = first->getMeshBuffer(index)->getMaterial().getTexture(0);
        loaded.textures.push_back(texture == nullptr ? std::string()
                                                     : readTexture(texture->getName().getPath()));
    }
    return loaded;
}

// A NULL device of Irrlicht's alone, reading the archive (by full names, or
// by file names alone); null when none was made.
IrrlichtDevice* DeviceReading(const std::string& archive, bool namesOnly)
{
    SIrrlichtCreationParameters creation;
    creation.DriverType = video::EDT_NULL;
    creation.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(creation);
    if (device != nullptr)
        device->getFileSystem()->addFileArchive(archive.c_str(), true, namesOnly);
    return device;
}

// Irrlicht's own load of the model from the archive, on a device of its own.
SLoaded LoadWithIrrlicht(const std::string& archive, bool namesOnly, const std::string& model)
{
    IrrlichtDevice* device = DeviceReading(archive, namesOnly);
    if (device == nullptr)
        return SLoaded();
    io::IFileSystem* files = device->getFileSystem();
    const SLoaded loaded =
        Describe(device->getSceneManager()->getMesh(model.c_str()),
                 [files](const io::path& name) { return ReadAll(files->createAndOpenFile(name)); });
    device->drop();
    return loaded;
}

enum class EMount
{
    Zip,
    ZipNamesOnly,
    ZipByRelativePath,
    Unzipped,
};

struct SMountCase
{
    const char* what;
    EMount mount;
};

void PrintTo(const SMountCase& mount, std::ostream* out)
{
    *out << mount.what;
}

class ZipModelsTest : public ::testing::TestWithParam<SMountCase>
{
protected:
    // The engine on the NULL driver with the archive mounted as the case
    // says; false when that failed.
    bool Mount(CScriptedEngine& engine, const std::string& archive)
    {
        if (!engine.Open("NULL", 320, 240))
            return false;
        engine.graphics->GetDevice()->getLogger()->setLogLevel(ELL_NONE);
        CApplication& application = *engine.graphics->GetApplication();
        switch (GetParam().mount)
        {
        case EMount::Zip:
            return application.AddSearchZip(Misc::Text::Utf8ToWide(archive), false, 0, "");
        case EMount::ZipNamesOnly:
            return application.AddSearchZip(Misc::Text::Utf8ToWide(archive), true, 0, "");
        case EMount::ZipByRelativePath:
            return application.AddSearchZip(L"models.zip", false, 0, "");
        case EMount::Unzipped:
            return !application
                        .AddSearchZipDecompressed(Misc::Text::Utf8ToWide(archive), folder.Wide("out"), false,
                                                  0, "")
                        .empty();
        }
        return false;
    }

    SLoaded LoadWithEngine(CScriptedEngine& engine, const std::string& model)
    {
        CApplication& application = *engine.graphics->GetApplication();
        const Graphics::SMeshLoad load = engine.graphics->LoadMeshWithReason(Misc::Text::Utf8ToWide(model));
        EXPECT_NE(load.mesh, nullptr) << model << ": " << load.refusal;
        return Describe(load.mesh, [&application](const io::path& name)
                        { return ReadAll(application.OpenFile(Misc::Text::Utf8ToWide(name.c_str()))); });
    }

    CTestFolder folder;
};

TEST_P(ZipModelsTest, ModelsInAFolderOfTheArchiveLoadAsIrrlichtLoadsThemFromIt)
{
    const std::string archive = folder / "models.zip";
    WriteTestZip(archive, ModelEntries());
    // The relative mount and the search for what it holds start here.
    const CCurrentDirectory current(folder.Wide(), true);
    CScriptedEngine engine;
    ASSERT_TRUE(Mount(engine, archive));
    const bool namesOnly = GetParam().mount == EMount::ZipNamesOnly;
    for (const char* model : kModels)
    {
        const SLoaded theirs = LoadWithIrrlicht(archive, namesOnly, model);
        const SLoaded mine = LoadWithEngine(engine, model);
        ASSERT_FALSE(theirs.summary.frames.empty()) << model;
        ASSERT_FALSE(mine.summary.frames.empty()) << model;
        EXPECT_EQ(mine.summary.frameCount, theirs.summary.frameCount) << model;
        EXPECT_EQ(mine.summary.joints, theirs.summary.joints) << model;
        ASSERT_EQ(mine.summary.frames.size(), theirs.summary.frames.size()) << model;
        for (size_t frame = 0; frame < theirs.summary.frames.size(); ++frame)
        {
            const auto& a = mine.summary.frames[frame].buffers;
            const auto& b = theirs.summary.frames[frame].buffers;
            ASSERT_EQ(a.size(), b.size()) << model;
            for (size_t buffer = 0; buffer < b.size(); ++buffer)
            {
                EXPECT_EQ(a[buffer].vertices, b[buffer].vertices) << model;
                EXPECT_EQ(a[buffer].indices, b[buffer].indices) << model;
                EXPECT_EQ(a[buffer].positions, b[buffer].positions) << model;
            }
        }
        // Every buffer has its texture, the file Irrlicht took.
        ASSERT_EQ(mine.textures.size(), theirs.textures.size()) << model;
        for (size_t buffer = 0; buffer < theirs.textures.size(); ++buffer)
        {
            EXPECT_FALSE(theirs.textures[buffer].empty()) << model;
            EXPECT_EQ(mine.textures[buffer], theirs.textures[buffer]) << model << " buffer " << buffer;
        }
    }
}

// Loose files (an unzipped archive) find what they name through the search
// paths, as Irrlicht's loaders look for it: only archives are cases here.
class ZipNeighboursTest : public ZipModelsTest
{
};

TEST_P(ZipNeighboursTest, FilesAModelNamesComeFromItsOwnFolderFirst)
{
    // Files of the same names at the archive's root and in a search folder
    // searched before the archive: a material library that names another
    // texture, and other textures.
    std::vector<SZipTestEntry> entries = ModelEntries();
    entries.emplace_back("textured.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd other.png\n");
    entries.emplace_back("other.png", ModelFixtures::Tga(1, 2, 3));
    entries.emplace_back("skin.png", ModelFixtures::Tga(4, 5, 6));
    entries.emplace_back("skin.tga", ModelFixtures::Tga(7, 8, 9));
    const std::string archive = folder / "models.zip";
    WriteTestZip(archive, entries);
    folder.Write("first/skin.png", ModelFixtures::Tga(11, 12, 13));
    folder.Write("first/skin.tga", ModelFixtures::Tga(14, 15, 16));
    folder.Write("first/textured.mtl", "newmtl skin\nKd 1 1 1\nmap_Kd other.png\n");
    folder.Write("first/other.png", ModelFixtures::Tga(17, 18, 19));
    const CCurrentDirectory current(folder.Wide(), true);
    CScriptedEngine engine;
    ASSERT_TRUE(Mount(engine, archive));
    ASSERT_TRUE(engine.graphics->GetApplication()->AddSearchPath(folder.Wide("first"), false, -100));

    const struct
    {
        const char* model;
        std::string texture;
    } cases[] = {
        {"sub/textured.obj", ModelFixtures::Png()},
        {"sub/triangle.3ds", ModelFixtures::Tga(10, 200, 30)},
        {"sub/skinned.b3d", ModelFixtures::Png()},
    };
    for (const auto& c : cases)
    {
        const SLoaded mine = LoadWithEngine(engine, c.model);
        ASSERT_FALSE(mine.textures.empty()) << c.model;
        for (const std::string& texture : mine.textures)
            EXPECT_EQ(texture, c.texture) << c.model;
    }
}

// A bitmap font of the pages (file names) and one character on each.
std::string FontXml(const std::vector<std::string>& pages)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<font type=\"bitmap\">\n";
    for (size_t index = 0; index < pages.size(); ++index)
        xml += "<Texture index=\"" + std::to_string(index) + "\" filename=\"" + pages[index] +
               "\" hasAlpha=\"true\" />\n";
    for (size_t index = 0; index < pages.size(); ++index)
        xml += "<c c=\"" + std::string(1, static_cast<char>('A' + index)) + "\" r=\"0, 0, 1, 1\" i=\"" +
               std::to_string(index) + "\" />\n";
    return xml + "</font>\n";
}

// The bytes of each page of the font, in order.
template <class ReadTexture> std::vector<std::string> FontPages(gui::IGUIFont* font, ReadTexture readTexture)
{
    std::vector<std::string> pages;
    gui::IGUISpriteBank* bank = font != nullptr && font->getType() == gui::EGFT_BITMAP
                                    ? static_cast<gui::IGUIFontBitmap*>(font)->getSpriteBank()
                                    : nullptr;
    for (u32 index = 0; bank != nullptr && index < bank->getTextureCount(); ++index)
    {
        video::ITexture* texture = bank->getTexture(index);
        pages.push_back(texture == nullptr ? std::string() : readTexture(texture->getName().getPath()));
    }
    return pages;
}

// Fonts at the archive's root and in a folder of it (with two pages), their
// pages beside them: the engine's fonts have those pages, as Irrlicht's own
// load from the archive has them where it loads the font. (Irrlicht asks
// for the page of a font at the root as "./title0.png", which an archive
// of full names does not hold.)
TEST_P(ZipNeighboursTest, FontsAtTheRootAndInAFolderHaveTheirPages)
{
    const std::string page = ModelFixtures::Png();
    WriteTestZip(folder / "models.zip", {{"title.xml", FontXml({"title0.png"})},
                                         {"title0.png", page + "title"},
                                         {"fonts/menu.xml", FontXml({"menu0.png", "menu1.png"})},
                                         {"fonts/menu0.png", page + "menu 0"},
                                         {"fonts/menu1.png", page + "menu 1"}});
    const CCurrentDirectory current(folder.Wide(), true);
    CScriptedEngine engine;
    ASSERT_TRUE(Mount(engine, folder / "models.zip"));
    CApplication& application = *engine.graphics->GetApplication();
    const bool namesOnly = GetParam().mount == EMount::ZipNamesOnly;
    const struct
    {
        const char* name;
        std::vector<std::string> pages;
    } fonts[] = {
        {"title.xml", {page + "title"}},
        {"fonts/menu.xml", {page + "menu 0", page + "menu 1"}},
    };
    for (const auto& font : fonts)
    {
        IrrlichtDevice* device = DeviceReading(folder / "models.zip", namesOnly);
        ASSERT_NE(device, nullptr);
        io::IFileSystem* files = device->getFileSystem();
        const std::vector<std::string> theirs =
            FontPages(device->getGUIEnvironment()->getFont(font.name),
                      [files](const io::path& path) { return ReadAll(files->createAndOpenFile(path)); });
        device->drop();
        if (!theirs.empty())
        {
            EXPECT_EQ(theirs, font.pages) << font.name;
        }

        const std::wstring found =
            application.GetFilenameFromFileSystem(Misc::Text::Utf8ToWide(font.name), L"", true);
        ASSERT_FALSE(found.empty()) << font.name;
        // Loaded as a script loads it; the GUI keeps it under its name.
        const std::string narrow = Misc::Text::WideToUtf8(found);
        ASSERT_EQ(engine.Run("assert(ISkin:setFont('menu', '" + narrow + "'))"), "") << font.name;
        const std::vector<std::string> mine =
            FontPages(engine.graphics->GetDevice()->getGUIEnvironment()->getFont(narrow.c_str()),
                      [&application](const io::path& path)
                      { return ReadAll(application.OpenFile(Misc::Text::Utf8ToWide(path.c_str()))); });
        EXPECT_EQ(mine, font.pages) << font.name;
    }
}

const SMountCase kMounts[] = {
    {"Zip", EMount::Zip},
    {"ZipNamesOnly", EMount::ZipNamesOnly},
    {"ZipByRelativePath", EMount::ZipByRelativePath},
    {"Unzipped", EMount::Unzipped},
};

std::string CaseName(const ::testing::TestParamInfo<SMountCase>& info)
{
    return info.param.what;
}

INSTANTIATE_TEST_SUITE_P(Mounts, ZipModelsTest, ::testing::ValuesIn(kMounts), CaseName);
INSTANTIATE_TEST_SUITE_P(Mounts, ZipNeighboursTest, ::testing::ValuesIn(kMounts, kMounts + 3), CaseName);

} // namespace
