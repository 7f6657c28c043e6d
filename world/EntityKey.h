#pragma once

// The key of an entity in its collection's table: the text of its id. A
// UUID's text is held in the key itself, so that a world of many entities
// does not take a block from the heap for each key when it is built and
// give each back, in the table's order, scattered over the heap, when it
// goes; a longer id (one a file or a script gave) has a block of its own.
// Keys compare as byte strings, and with any text.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class CEntityKey
{
public:
    CEntityKey() = default;
    // Keys are made from ids, and stand for them.
    CEntityKey(std::string_view text) { Assign(text); }
    CEntityKey(const char* text) : CEntityKey(std::string_view(text)) {}
    CEntityKey(const CEntityKey& other) { Assign(other.View()); }
    CEntityKey& operator=(const CEntityKey& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    CEntityKey& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    CEntityKey& operator=(const char* text) { return *this = std::string_view(text); }
    ~CEntityKey() = default;

    /// Valid while the key holds the text: the table's keys do not move.
    std::string_view View() const { return std::string_view(Data(), m_size); }
    operator std::string_view() const { return View(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    friend bool operator<(const CEntityKey& a, const CEntityKey& b) { return a.View() < b.View(); }
    friend bool operator<(const CEntityKey& a, std::string_view b) { return a.View() < b; }
    friend bool operator<(std::string_view a, const CEntityKey& b) { return a < b.View(); }
    friend bool operator==(const CEntityKey& a, std::string_view b) { return a.View() == b; }
    friend bool operator!=(const CEntityKey& a, std::string_view b) { return a.View() != b; }

private:
    // The length of a UUID's text.
    static constexpr size_t kHeld = 36;

    const char* Data() const { return m_size <= kHeld ? m_held : m_long.get(); }
    void Assign(std::string_view text)
    {
        if (text.size() <= kHeld)
        {
            // The text may lie in this key: move, not copy.
            if (!text.empty())
                std::memmove(m_held, text.data(), text.size());
            m_long.reset();
        }
        else
        {
            std::unique_ptr<char[]> copy(new char[text.size()]);
            std::memcpy(copy.get(), text.data(), text.size());
            m_long = std::move(copy);
        }
        m_size = static_cast<uint32_t>(text.size());
    }

    std::unique_ptr<char[]> m_long;
    uint32_t m_size = 0;
    char m_held[kHeld] = {};
};
