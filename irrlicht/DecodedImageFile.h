#pragma once

#include <IImage.h>
#include <IReadFile.h>

namespace Graphics
{

// An image already decoded, handed to Irrlicht where it takes a file (a
// terrain's height map): the image gate answers it with the image itself,
// so that the file is decoded once. It holds no bytes of its own: no other
// loader finds anything in it.
class CDecodedImageFile : public irr::io::IReadFile
{
public:
    // Holds the image.
    CDecodedImageFile(irr::video::IImage* image, const irr::io::path& name) : m_image(image), m_name(name)
    {
        m_image->grab();
    }
    ~CDecodedImageFile() override { m_image->drop(); }
    CDecodedImageFile(const CDecodedImageFile&) = delete;
    CDecodedImageFile& operator=(const CDecodedImageFile&) = delete;

    irr::video::IImage* GetImage() const { return m_image; }

    irr::s32 read(void*, irr::u32) override { return 0; }
    bool seek(long finalPos, bool = false) override { return finalPos == 0; }
    long getSize() const override { return 0; }
    long getPos() const override { return 0; }
    const irr::io::path& getFileName() const override { return m_name; }

private:
    irr::video::IImage* m_image;
    irr::io::path m_name;
};

} // namespace Graphics
