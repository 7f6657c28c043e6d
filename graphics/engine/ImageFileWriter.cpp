/*
 * Checks that there is an image and that some Irrlicht writer accepts the path's extension. It
 * then writes through a CIrrlichtFile adapter into a CSaveFile. The file is committed only when
 * the writer succeeded, and failures found here are reported with the path.
 */
#include "graphics/engine/ImageFileWriter.h"

#include "core/foundation/StringConversion.h"
#include "core/io/SaveFile.h"
#include "irrlicht/IrrlichtFile.h"

#include <IImageWriter.h>
#include <IVideoDriver.h>

namespace Graphics
{

bool CImageFileWriter::Write(irr::video::IVideoDriver* driver, irr::video::IImage* image,
                             const std::wstring& path, uint32_t parameter, const wchar_t* missing)
{
    const std::wstring failed = L"[CImageFileWriter::Write] Save failed [" + path + L"]: ";
    if (driver == nullptr || image == nullptr)
    {
        ReportSaveFailure(failed + missing);
        return false;
    }
    // Irrlicht picks its writer by the name's extension.
    const irr::io::path name(Misc::Text::WideToUtf8(path).c_str());
    bool writable = false;
    // The loop stops at the first writer that accepts the extension.
    for (irr::u32 index = 0; index < driver->getImageWriterCount() && !writable; ++index)
        writable = driver->getImageWriter(index)->isAWriteableFileExtension(name);
    if (!writable)
    {
        ReportSaveFailure(failed + L"no image format is written under the name's extension");
        return false;
    }
    CFilePtr file(new CSaveFile(path));
    auto* save = static_cast<CSaveFile*>(file.get());
    // When the save file did not open, this returns false without a report of its own.
    if (!save->IsOk())
        return false;
    // The writer is chosen by the target's name, which the save file keeps.
    auto* adapted = new CIrrlichtFile(save);
    const bool written = driver->writeImageToFile(image, adapted, parameter);
    adapted->drop();
    // A failure while the save file is still OK is put down to the image writer.
    if (!written && save->IsOk())
        ReportSaveFailure(failed + L"the image writer could not write the image");
    // Because of short-circuiting, Commit runs only after a successful write, so a failed write
    // never replaces the file.
    return written && save->Commit();
}

} // namespace Graphics
