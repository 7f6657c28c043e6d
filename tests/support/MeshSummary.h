/*
 * Builds a summary from a loaded animated mesh with Of, turns it into a flat byte string with
 * Write, and rebuilds it from those bytes with Read, so two summaries can be compared field by
 * field. Write and Read must visit the fields in the same order: flag, frame count, joints, then
 * each sampled frame and its buffers. Every number is four bytes in the host's byte order, so both
 * ends must share it.
 */
#pragma once

// What two loads of one model file are compared by: the frame count, the
// joints, and at the first, a middle and the last frame every buffer's
// vertex and index counts and vertex positions. A summary travels from a
// child process as bytes (Write, Read).

#include <irrlicht.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct SMeshSummary
{
    struct SBuffer
    {
        uint32_t vertices = 0;
        uint32_t indices = 0;
        // x, y, z of each vertex.
        std::vector<float> positions;
    };
    struct SFrame
    {
        int32_t frame = 0;
        std::vector<SBuffer> buffers;
    };

    bool skinned = false;
    uint32_t frameCount = 0;
    std::vector<std::string> joints;
    std::vector<SFrame> frames;

    // Samples frames 0, last/2 and last. A count of 5 gives 0, 2, 4; a count of 2 gives 0, 0, 1
    // and keeps 0, 1; a count of 0 or 1 keeps only 0.
    static SMeshSummary Of(irr::scene::IAnimatedMesh* mesh)
    {
        SMeshSummary summary;
        summary.skinned = mesh->getMeshType() == irr::scene::EAMT_SKINNED;
        summary.frameCount = mesh->getFrameCount();
        if (summary.skinned)
        {
            // The cast depends on the EAMT_SKINNED check above; other mesh types list no joints.
            const auto& joints = static_cast<irr::scene::ISkinnedMesh*>(mesh)->getAllJoints();
            for (irr::u32 index = 0; index < joints.size(); ++index)
                summary.joints.push_back(joints[index]->Name.c_str());
        }
        // Stops frameCount - 1 from wrapping around when there are no frames.
        const uint32_t last = summary.frameCount > 0 ? summary.frameCount - 1 : 0;
        for (const uint32_t frame : {0u, last / 2, last})
        {
            // Comparing only with the last sample is enough because the three frame numbers never
            // decrease.
            if (!summary.frames.empty() && summary.frames.back().frame == static_cast<int32_t>(frame))
                continue;
            SFrame sample;
            sample.frame = static_cast<int32_t>(frame);
            // A skinned mesh animates its buffers in place: they are read
            // before the next frame is asked for.
            irr::scene::IMesh* shown = mesh->getMesh(sample.frame, 255, -1, -1);
            for (irr::u32 index = 0; shown != nullptr && index < shown->getMeshBufferCount(); ++index)
            {
                const irr::scene::IMeshBuffer* buffer = shown->getMeshBuffer(index);
                SBuffer counts;
                counts.vertices = buffer->getVertexCount();
                counts.indices = buffer->getIndexCount();
                for (irr::u32 vertex = 0; vertex < counts.vertices; ++vertex)
                {
                    const irr::core::vector3df& position = buffer->getPosition(vertex);
                    counts.positions.insert(counts.positions.end(), {position.X, position.Y, position.Z});
                }
                sample.buffers.push_back(std::move(counts));
            }
            summary.frames.push_back(std::move(sample));
        }
        return summary;
    }

    std::string Write() const
    {
        std::string bytes;
        // Positions go in without a count; Read gets it back as three floats per vertex.
        auto u32 = [&bytes](uint32_t value) { bytes.append(reinterpret_cast<const char*>(&value), 4); };
        u32(skinned ? 1 : 0);
        u32(frameCount);
        u32(static_cast<uint32_t>(joints.size()));
        for (const std::string& joint : joints)
        {
            u32(static_cast<uint32_t>(joint.size()));
            bytes += joint;
        }
        u32(static_cast<uint32_t>(frames.size()));
        for (const SFrame& sample : frames)
        {
            u32(static_cast<uint32_t>(sample.frame));
            u32(static_cast<uint32_t>(sample.buffers.size()));
            for (const SBuffer& buffer : sample.buffers)
            {
                u32(buffer.vertices);
                u32(buffer.indices);
                bytes.append(reinterpret_cast<const char*>(buffer.positions.data()),
                             buffer.positions.size() * 4);
            }
        }
        return bytes;
    }

    // False when the bytes are not a whole summary.
    bool Read(const std::string& bytes)
    {
        size_t at = 0;
        bool whole = true;
        // After the first request that runs past the end, whole stays false, nothing more is
        // copied and at stops moving. This keeps at within the size, so bytes.size() - at cannot
        // wrap.
        auto take = [&](void* into, size_t size)
        {
            whole = whole && size <= bytes.size() - at;
            if (whole && size > 0)
                std::memcpy(into, bytes.data() + at, size);
            at += whole ? size : 0;
        };
        auto u32 = [&]()
        {
            uint32_t value = 0;
            take(&value, 4);
            return value;
        };
        skinned = u32() != 0;
        frameCount = u32();
        // These caps stop a damaged count from making a huge resize. Frames are capped at 3, the
        // most that Of writes; the other counts are capped by the number of bytes.
        joints.resize(std::min<uint32_t>(u32(), 1u << 20));
        for (std::string& joint : joints)
        {
            joint.resize(std::min<size_t>(u32(), bytes.size()));
            take(joint.data(), joint.size());
        }
        frames.resize(std::min<uint32_t>(u32(), 3));
        for (SFrame& sample : frames)
        {
            sample.frame = static_cast<int32_t>(u32());
            sample.buffers.resize(std::min<size_t>(u32(), bytes.size()));
            for (SBuffer& buffer : sample.buffers)
            {
                buffer.vertices = u32();
                buffer.indices = u32();
                // A vertex count that disagrees with the bytes still fails, because take marks the
                // read as not whole.
                buffer.positions.resize(std::min<size_t>(buffer.vertices * size_t{3}, bytes.size()));
                take(buffer.positions.data(), buffer.positions.size() * 4);
            }
        }
        // Bytes left over after the last field also count as a failure.
        return whole && at == bytes.size();
    }
};
