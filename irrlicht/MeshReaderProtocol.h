#pragma once

// What the engine and its model reader process (halvane-meshreader) say to
// each other over the reader's two pipes. Every message is a 32-bit tag, a
// 32-bit payload length and the payload (in the form of MeshWire.h). The
// model file and the description, the two large things, lie in two blocks
// of shared memory (the reader's descriptors 5 and 6); the messages give
// their lengths.
//
//   engine -> reader  kLoad    the model's name, the scene's loader
//                              parameters, answers told ahead (names the
//                              loader may open, each kImage or kAbsent, as
//                              a kAnswer would give them), the file's
//                              length (the file is in the first block,
//                              which the reader cannot write)
//   reader -> engine  kQuery   a file that Irrlicht's loader opens while it
//                              reads the model (a material library, a
//                              texture): its name
//   engine -> reader  kAnswer  for an image name: kImage (it exists: the
//                              reader only needs the name) or kAbsent; for
//                              any other name kAbsent, or kBytes and the
//                              file's bytes (none when the engine cannot
//                              read it)
//   reader -> engine  kRoom    the length of a description larger than the
//                              second block
//   engine -> reader  kAnswer  1 when the block has grown to hold it, else 0
//   reader -> engine  kResult  the length of the mesh's description
//                              (MeshDescription.h), in the second block
//   reader -> engine  kFailure the reason Irrlicht made no mesh
//   reader -> engine  kGivenUp the reason the reader gave the model up
//                              (its loader loops); the reader ends
//
// The reader handles one model at a time and then waits for the next; it
// ends when its input closes.

#include <cstdint>

namespace Graphics::MeshReaderProtocol
{

constexpr uint32_t kLoad = 0x44414f4c;    // "LOAD"
constexpr uint32_t kQuery = 0x454c4946;   // "FILE"
constexpr uint32_t kAnswer = 0x57534e41;  // "ANSW"
constexpr uint32_t kResult = 0x454e4f44;  // "DONE"
constexpr uint32_t kFailure = 0x4c494146; // "FAIL"
constexpr uint32_t kGivenUp = 0x54495551; // "QUIT"
constexpr uint32_t kRoom = 0x4d4f4f52;    // "ROOM"

constexpr uint8_t kAbsent = 0;
constexpr uint8_t kImage = 1;
constexpr uint8_t kBytes = 2;

// Kinds of loader parameter.
constexpr uint8_t kBool = 0;
constexpr uint8_t kInt = 1;
constexpr uint8_t kFloat = 2;
constexpr uint8_t kString = 3;

// The name the engine looks for beside its program.
constexpr const char* kProgramName = "halvane-meshreader";

} // namespace Graphics::MeshReaderProtocol
