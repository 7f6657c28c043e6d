#pragma once

// An archive that passes everything on to a real one, except one write:
// the write numbered `failAt` (counting from 1) is dropped and answers
// false, as a full device would. The archive beneath never learns of it, so
// a save sees the failure only if every writer on the way passes it on.
// Each write also notes its place (the key or block frame written last and
// what the write is), so that a test can fail one write of each place.

#include "core/io/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

class CFailingWriteArchive : public Misc::Serialization::IArchive
{
public:
    // No write fails with `failAt` 0.
    CFailingWriteArchive(Misc::Serialization::IArchive& inner, size_t failAt)
        : m_inner(inner), m_failAt(failAt)
    {
    }

    // One entry per write so far: the text written before it, what kind of
    // write it is and, for text, the text.
    const std::vector<std::string>& GetPlaces() const { return m_places; }

    std::wstring getDataName() const override { return m_inner.getDataName(); }
    bool IsVersionAtLeast(uint32_t version) const override { return m_inner.IsVersionAtLeast(version); }
    uint32_t GetVersion() const override { return m_inner.GetVersion(); }
    CDataBag& GetDataBag() override { return m_inner.GetDataBag(); }

    // Null-terminated text goes through the two below.
    using IArchive::WriteString;
    using IArchive::WriteWString;
    bool WriteWString(const std::wstring& text, bool quote = true) override
    {
        std::string narrow;
        for (const wchar_t c : text)
            narrow += static_cast<char>(c);
        return Pass("text", narrow, [&] { return m_inner.WriteWString(text, quote); });
    }
    bool WriteString(const std::string& text, bool quote = true) override
    {
        return Pass("text", text, [&] { return m_inner.WriteString(text, quote); });
    }
    bool WriteDouble(double value, uint8_t precision) override
    {
        return Pass("double", {}, [&] { return m_inner.WriteDouble(value, precision); });
    }
    bool WriteFloat(float value, uint8_t precision) override
    {
        return Pass("float", {}, [&] { return m_inner.WriteFloat(value, precision); });
    }
    bool WriteLong(int32_t value) override
    {
        return Pass("long", {}, [&] { return m_inner.WriteLong(value); });
    }
    bool WriteULong(uint32_t value) override
    {
        return Pass("ulong", {}, [&] { return m_inner.WriteULong(value); });
    }
    bool WriteInt(int32_t value) override
    {
        return Pass("int", {}, [&] { return m_inner.WriteInt(value); });
    }
    bool WriteUInt(uint32_t value) override
    {
        return Pass("uint", {}, [&] { return m_inner.WriteUInt(value); });
    }
    bool WriteShort(int16_t value) override
    {
        return Pass("short", {}, [&] { return m_inner.WriteShort(value); });
    }
    bool WriteUShort(uint16_t value) override
    {
        return Pass("ushort", {}, [&] { return m_inner.WriteUShort(value); });
    }
    bool WriteChar(int8_t value) override
    {
        return Pass("char", {}, [&] { return m_inner.WriteChar(value); });
    }
    bool WriteUChar(uint8_t value) override
    {
        return Pass("uchar", {}, [&] { return m_inner.WriteUChar(value); });
    }
    bool WriteBool(bool value) override
    {
        return Pass("bool", {}, [&] { return m_inner.WriteBool(value); });
    }
    bool WriteBytes(const void* data, uint32_t count) override
    {
        return Pass("bytes", {}, [&] { return m_inner.WriteBytes(data, count); });
    }
    bool WriteComment(const char* text) override
    {
        return Pass("comment", {}, [&] { return m_inner.WriteComment(text); });
    }
    bool WriteSpaces(uint32_t count) override
    {
        return Pass("spaces", {}, [&] { return m_inner.WriteSpaces(count); });
    }
    bool EndLine(int32_t indentChange) override
    {
        return Pass("line " + std::to_string(indentChange), {},
                    [&] { return m_inner.EndLine(indentChange); });
    }

    bool ReadWString(std::wstring& value) override { return m_inner.ReadWString(value); }
    bool ReadString(std::string& value) override { return m_inner.ReadString(value); }
    bool ReadDouble(double& value) override { return m_inner.ReadDouble(value); }
    bool ReadFloat(float& value) override { return m_inner.ReadFloat(value); }
    bool ReadLong(int32_t& value) override { return m_inner.ReadLong(value); }
    bool ReadULong(uint32_t& value) override { return m_inner.ReadULong(value); }
    bool ReadInt(int32_t& value) override { return m_inner.ReadInt(value); }
    bool ReadUInt(uint32_t& value) override { return m_inner.ReadUInt(value); }
    bool ReadShort(int16_t& value) override { return m_inner.ReadShort(value); }
    bool ReadUShort(uint16_t& value) override { return m_inner.ReadUShort(value); }
    bool ReadChar(int8_t& value) override { return m_inner.ReadChar(value); }
    bool ReadUChar(uint8_t& value) override { return m_inner.ReadUChar(value); }
    bool ReadBool(bool& value) override { return m_inner.ReadBool(value); }
    bool ReadBytes(void* data, uint32_t count) override { return m_inner.ReadBytes(data, count); }
    std::string ReadToken(const char* delimiters) override { return m_inner.ReadToken(delimiters); }
    std::wstring ReadWToken(const wchar_t* delimiters) override { return m_inner.ReadWToken(delimiters); }
    bool ExpectWToken(const wchar_t* text) override { return m_inner.ExpectWToken(text); }
    bool ExpectToken(const char* text) override { return m_inner.ExpectToken(text); }
    bool TestWToken(const wchar_t* text, bool peek = false) override
    {
        return m_inner.TestWToken(text, peek);
    }
    bool TestToken(const char* text, bool peek = false) override { return m_inner.TestToken(text, peek); }
    bool IsOpen() const override { return m_inner.IsOpen(); }

private:
    // `kind` is what the write is; `text` the text written, if any.
    template <class Write> bool Pass(const std::string& kind, const std::string& text, Write write)
    {
        // Keys ("-Name") and block frames ("Sky{", "}") tell places apart;
        // values (names, ids) would make every entity a place of its own.
        const bool marks = !text.empty() && (text[0] == '-' || text.back() == '{' || text == "}");
        m_places.push_back(m_lastMark + " | " + kind + (marks ? " " + text : std::string()));
        if (marks)
            m_lastMark = text;
        if (m_places.size() == m_failAt)
            return false;
        return write();
    }

    Misc::Serialization::IArchive& m_inner;
    size_t m_failAt;
    std::vector<std::string> m_places;
    std::string m_lastMark;
};
