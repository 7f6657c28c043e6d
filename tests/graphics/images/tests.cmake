# The JPEG tests make their pictures with libjpeg.
target_link_libraries(${name} PRIVATE PkgConfig::JPEG)
