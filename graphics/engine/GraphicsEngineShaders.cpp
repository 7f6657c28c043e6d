// Shader materials of the graphics engine: new material types from vertex
// and pixel program files, with the engine's constant callbacks. Every
// program passes the shader source gate before the driver compiles it.

#include "graphics/engine/GraphicsEngine.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/foundation/Logger.h"
#include "core/io/File.h"
#include "graphics/engine/ShaderCallBacks.h"
#include "graphics/engine/ShaderSourceGate.h"
#include "irrlicht/IrrlichtFile.h"

#include <irrlicht.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace Graphics
{

using namespace irr;

namespace
{

// A program file opened through the application's file lookup (Irrlicht's
// own file system in an engine without one); null when it cannot be opened.
class CProgramFile
{
public:
    CProgramFile(const ::CApplication* application, IrrlichtDevice* device, const std::wstring& name)
    {
        if (name.empty())
            return;
        if (application == nullptr)
        {
            m_file = device->getFileSystem()->createAndOpenFile(Misc::Text::WideToUtf8(name).c_str());
            return;
        }
        try
        {
            m_file = CIrrlichtFile::Adopt(application->OpenFile(name));
        }
        catch (const Misc::Error::CKVOError&)
        {
        }
        catch (const std::exception&)
        {
        }
    }
    ~CProgramFile()
    {
        if (m_file != nullptr)
            m_file->drop();
    }
    CProgramFile(const CProgramFile&) = delete;
    CProgramFile& operator=(const CProgramFile&) = delete;

    io::IReadFile* Get() const { return m_file; }

    // The program's text as the driver would read it (empty for no file or
    // an empty one: the driver then gets no program), or nothing with the
    // reason when the gate refuses it.
    std::optional<std::string> Read(std::string& reason) const
    {
        std::string text;
        if (m_file == nullptr)
            return text;
        const long size = m_file->getSize();
        if (size < 0 || static_cast<unsigned long>(size) > CShaderSourceGate::kMaxSourceBytes)
        {
            reason = "the source is " + std::to_string(size) + " bytes; at most " +
                     std::to_string(CShaderSourceGate::kMaxSourceBytes) + " are taken";
            return std::nullopt;
        }
        text.resize(static_cast<size_t>(size));
        if (!m_file->seek(0) || (size > 0 && m_file->read(text.data(), static_cast<u32>(size)) != size))
        {
            reason = "the file could not be read whole";
            return std::nullopt;
        }
        if (!CShaderSourceGate::Check(text, reason))
            return std::nullopt;
        return text;
    }

private:
    io::IReadFile* m_file = nullptr;
};

// The two programs' texts, or nothing when the gate refuses one (said in
// the log and on standard error, naming the file and why).
bool ReadPrograms(const CProgramFile& vertex, const std::wstring& vertexName, const CProgramFile& pixel,
                  const std::wstring& pixelName, const wchar_t* method, std::string& vertexText,
                  std::string& pixelText)
{
    for (const auto& [file, name, text] :
         {std::tie(vertex, vertexName, vertexText), std::tie(pixel, pixelName, pixelText)})
    {
        std::string reason;
        std::optional<std::string> read = file.Read(reason);
        if (!read)
        {
            Misc::CLogger::WriteSystem(L"[CGraphicsEngine::%s] Shader file refused [%s]: %S", method, name,
                                       reason);
            std::fprintf(stderr, "[CGraphicsEngine::%s] Shader file refused [%s]: %s\n",
                         Misc::Text::WideToUtf8(method).c_str(), Misc::Text::WideToUtf8(name).c_str(),
                         reason.c_str());
            return false;
        }
        text = std::move(*read);
    }
    return true;
}

// The driver's view of a program: none for an empty text.
const c8* Program(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// Holds one reference to a new callback for a scope: the driver grabs its own
// when it keeps the material.
template <class CallBack> class COwnCallBack
{
public:
    explicit COwnCallBack(CGraphicsEngine* engine) : m_callBack(new CallBack(engine)) {}
    ~COwnCallBack() { m_callBack->drop(); }
    COwnCallBack(const COwnCallBack&) = delete;
    COwnCallBack& operator=(const COwnCallBack&) = delete;

    CallBack* Get() const { return m_callBack; }

private:
    CallBack* m_callBack;
};

} // namespace

int32_t CGraphicsEngine::AddLowLevelShader(const std::wstring& vertexShaderFile,
                                           const std::wstring& pixelShaderFile, int32_t baseMaterial,
                                           int32_t userData)
{
    if (m_device == nullptr)
        return -1;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    video::IGPUProgrammingServices* services = driver->getGPUProgrammingServices();
    if (services == nullptr || baseMaterial < 0 ||
        static_cast<u32>(baseMaterial) >= driver->getMaterialRendererCount())
        return -1;
    COwnCallBack<LowLevelShaderCallBack> callBack(this);
    CProgramFile vertex(GetApplication(), m_device, vertexShaderFile);
    CProgramFile pixel(GetApplication(), m_device, pixelShaderFile);
    std::string vertexText;
    std::string pixelText;
    if (!ReadPrograms(vertex, vertexShaderFile, pixel, pixelShaderFile, L"AddLowLevelShader", vertexText,
                      pixelText))
        return -1;
    return services->addShaderMaterial(Program(vertexText), Program(pixelText), callBack.Get(),
                                       static_cast<video::E_MATERIAL_TYPE>(baseMaterial), userData);
}

int32_t CGraphicsEngine::AddHighLevelShader(const std::wstring& vertexShaderFile,
                                            const std::string& vertexEntryPoint, int32_t vertexShaderType,
                                            const std::wstring& pixelShaderFile,
                                            const std::string& pixelEntryPoint, int32_t pixelShaderType,
                                            int32_t baseMaterial, int32_t userData)
{
    if (m_device == nullptr)
        return -1;
    video::IVideoDriver* driver = m_device->getVideoDriver();
    video::IGPUProgrammingServices* services = driver->getGPUProgrammingServices();
    if (services == nullptr || baseMaterial < 0 ||
        static_cast<u32>(baseMaterial) >= driver->getMaterialRendererCount())
        return -1;
    if (vertexShaderType < 0 || vertexShaderType >= static_cast<int32_t>(video::EVST_COUNT) ||
        pixelShaderType < 0 || pixelShaderType >= static_cast<int32_t>(video::EPST_COUNT))
        return -1;
    COwnCallBack<HighLevelShaderCallBack> callBack(this);
    CProgramFile vertex(GetApplication(), m_device, vertexShaderFile);
    CProgramFile pixel(GetApplication(), m_device, pixelShaderFile);
    std::string vertexText;
    std::string pixelText;
    if (!ReadPrograms(vertex, vertexShaderFile, pixel, pixelShaderFile, L"AddHighLevelShader", vertexText,
                      pixelText))
        return -1;
    // OpenGL compiles both as GLSL.
    return services->addHighLevelShaderMaterial(
        Program(vertexText), vertexEntryPoint.c_str(),
        static_cast<video::E_VERTEX_SHADER_TYPE>(vertexShaderType), Program(pixelText),
        pixelEntryPoint.c_str(), static_cast<video::E_PIXEL_SHADER_TYPE>(pixelShaderType), callBack.Get(),
        static_cast<video::E_MATERIAL_TYPE>(baseMaterial), userData, video::EGSL_DEFAULT);
}

} // namespace Graphics
