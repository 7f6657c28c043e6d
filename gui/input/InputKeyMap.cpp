/*
 * Keeps named key actions, each a list of bindings, and drives their on and toggled states from
 * the key event channel that the constructor subscribes to and the destructor leaves. Bindings are
 * stored in a data bag as text, one entry per action, which Write builds and Read parses through
 * ParseBinding and ReadCodeNumber. Every change to the set of action names calls NewLayout, so a
 * stamp read with GetLayoutStamp tells callers holding FindBindings pointers when to look them up
 * again. Read checks the binding counts of the whole bag against the same bounds Write applies
 * before it adds anything, so a refused file leaves the map unchanged.
 */
#include "gui/input/InputKeyMap.h"

#include "core/app/Application.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/Logger.h"
#include "core/foundation/Singleton.h"
#include "core/foundation/StringTokenizer.h"
#include "core/foundation/TextUtilities.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/File.h"
#include "core/io/SaveFile.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <string_view>

namespace Graphics::GUI
{

namespace
{

using KeyChannel = Misc::Multicast::CMulticast<Graphics::Multicast::CEvtGraphicsKeyEvent>;

// The message goes out at the logger's own system level.
void LogError(const Misc::Error::CKVOError& error)
{
    Misc::CLogger* logger = Misc::Singleton::CSingleton<Misc::CLogger>::Instance();
    logger->Write(logger->GetSystemLevel(), false, L"%s", error.GetMessage().c_str());
}

// A piece of a codes part with "+": trimmed, "0x..." hexadecimal, anything
// else decimal.
int32_t ReadCodeNumber(const std::wstring& piece)
{
    // Whitespace is trimmed at both ends before the prefix test, so " 0x10 " reads as hexadecimal
    // 16.
    size_t first = 0;
    size_t last = piece.size();
    while (first < last && std::iswspace(static_cast<wint_t>(piece[first])))
        ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(piece[last - 1])))
        --last;
    const std::wstring_view trimmed = std::wstring_view(piece).substr(first, last - first);
    // Only a lowercase "0x" selects hexadecimal; "0X1A" falls through to the decimal reader.
    if (trimmed.substr(0, 2) == L"0x")
        return static_cast<int32_t>(ConvertHexStringToInt(trimmed));
    return ConvertDecimalStringToInt(trimmed);
}

// One stored binding: the codes part up to the first ":", the description
// after it.
CInputKeyMap::SActionKeyCode ParseBinding(const std::wstring& binding)
{
    // Without a ":" the whole text is the codes part and the description stays empty.
    CInputKeyMap::SActionKeyCode record;
    const size_t colon = binding.find(L':');
    const std::wstring codes = binding.substr(0, colon);
    if (colon != std::wstring::npos)
        record.description = binding.substr(colon + 1);

    // A lone code, as Write emits it ("0x57"), goes straight to the hex reader without trimming.
    if (codes.find(L'+') == std::wstring::npos)
    {
        // Key codes are 16-bit; longer numbers keep their low bits.
        record.keyCode = static_cast<uint16_t>(ConvertHexStringToInt(codes));
        return record;
    }

    std::vector<int32_t> numbers;
    CStringTokenizer pieces(codes);
    std::wstring piece;
    while (pieces.NextToken(L'+', piece))
        numbers.push_back(ReadCodeNumber(piece));

    // The writer puts the key code first and the modifiers after it. When
    // every number names a modifier, the key itself is Shift or Control,
    // and the first number is that key rather than one more modifier.
    const bool onlyModifiers = std::all_of(numbers.begin(), numbers.end(),
                                           [](int32_t number) { return number == 0x10 || number == 0x11; });
    // Example "0x10+0x10": every number is a modifier, so keyCode becomes 0x10 and the second
    // number sets shift. "0x26+0x10" is not all modifiers, so the loop below gives keyCode 0x26
    // and shift true.
    size_t next = 0;
    if (onlyModifiers && !numbers.empty())
        record.keyCode = static_cast<uint16_t>(numbers[next++]);
    // When several non-modifier numbers appear, the last one wins as the key code.
    for (; next < numbers.size(); ++next)
    {
        if (numbers[next] == CInputKeyMap::kShiftKeyCode)
            record.shift = true;
        else if (numbers[next] == CInputKeyMap::kControlKeyCode)
            record.control = true;
        else
            record.keyCode = static_cast<uint16_t>(numbers[next]);
    }
    return record;
}

} // namespace

// Stamps the layout before subscribing, so even an empty map has a stamp drawn from the shared
// counter.
CInputKeyMap::CInputKeyMap(const CApplication* application) : m_application(application)
{
    NewLayout();
    KeyChannel::Subscribe(this, kEventPriority);
}

CInputKeyMap::~CInputKeyMap()
{
    KeyChannel::Unsubscribe(this);
}

void CInputKeyMap::AddActionKeyCode(const std::wstring& action, const std::wstring& description,
                                    uint16_t keyCode, bool shift, bool control)
{
    CheckDescription(description, L"CGuiManager::CInputKeyMap::AddActionKeyCode");
    SActionKeyCode record;
    record.description = description;
    record.keyCode = keyCode;
    record.shift = shift;
    record.control = control;
    // Comparing the map size tells whether operator[] created the action. Appending to an existing
    // action keeps the stamp, because the list FindBindings points to stays in the same map node.
    const size_t count = m_actions.size();
    m_actions[action].push_back(std::move(record));
    if (m_actions.size() != count)
        NewLayout();
}

void CInputKeyMap::NewLayout()
{
    // One counter for every key map in the process; the first stamp handed out is 1, and atomic
    // increments keep stamps distinct across threads.
    static std::atomic<uint64_t> s_lastStamp{0};
    m_layoutStamp = ++s_lastStamp;
}

const CInputKeyMap::KeyCodeList* CInputKeyMap::FindBindings(const std::wstring& action) const
{
    const auto found = m_actions.find(action);
    return found != m_actions.end() ? &found->second : nullptr;
}

// Same test as IsActionOn, for a list already found through FindBindings.
bool CInputKeyMap::IsAnyOn(const KeyCodeList& bindings)
{
    return std::any_of(bindings.begin(), bindings.end(),
                       [](const SActionKeyCode& record) { return record.on; });
}

void CInputKeyMap::CheckDescription(const std::wstring& description, const wchar_t* method)
{
    if (description.find(L'|') != std::wstring::npos)
        throw Misc::Error::CKVOError::Format(L"[%s] A key description may not contain \"|\":%s", method,
                                             description.c_str());
}

bool CInputKeyMap::ActionExists(const std::wstring& action) const
{
    return m_actions.find(action) != m_actions.end();
}

void CInputKeyMap::RemoveAction(const std::wstring& action)
{
    // erase answers the number removed, so the stamp moves only when an action really went away.
    if (m_actions.erase(action) != 0)
        NewLayout();
}

void CInputKeyMap::Clear()
{
    // Clearing always takes a new stamp, even when the map was already empty.
    m_actions.clear();
    NewLayout();
}

void CInputKeyMap::Reset()
{
    // Bindings and the stamp stay as they are; only the runtime states are dropped.
    for (auto& [name, records] : m_actions)
    {
        for (SActionKeyCode& record : records)
        {
            record.on = false;
            record.toggled = false;
        }
    }
}

CInputKeyMap::SActionKeyCode& CInputKeyMap::GetKeyCode(const std::wstring& action, int32_t index)
{
    const auto found = m_actions.find(action);
    // An action that exists but has no bindings is refused like an unknown one, since there is no
    // record to return.
    if (found == m_actions.end() || found->second.empty())
        throw Misc::Error::CKVOError::Format(
            L"[CGuiManager::CInputKeyMap::GetKeyCode] Key code action name not found:%s, %i", action.c_str(),
            index);
    KeyCodeList& records = found->second;
    // Example with three bindings: index 0 or -5 gives the first, 2 gives records[1], 7 gives the
    // last.
    if (index < 1)
        return records.front();
    if (static_cast<size_t>(index) > records.size())
        return records.back();
    return records[static_cast<size_t>(index) - 1];
}

size_t CInputKeyMap::GetActionKeyCount(const std::wstring& action) const
{
    const auto found = m_actions.find(action);
    return found == m_actions.end() ? 0 : found->second.size();
}

std::vector<std::wstring> CInputKeyMap::GetActionNames() const
{
    std::vector<std::wstring> names;
    names.reserve(m_actions.size());
    for (const auto& entry : m_actions)
        names.push_back(entry.first);
    return names;
}

bool CInputKeyMap::IsActionOn(const std::wstring& action) const
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const SActionKeyCode& record) { return record.on; });
}

void CInputKeyMap::SetActionOn(const std::wstring& action, bool on)
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return;
    for (SActionKeyCode& record : found->second)
        record.on = on;
}

bool CInputKeyMap::IsActionToggled(const std::wstring& action) const
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const SActionKeyCode& record) { return record.toggled; });
}

void CInputKeyMap::SetActionToggled(const std::wstring& action, bool toggled)
{
    const auto found = m_actions.find(action);
    if (found == m_actions.end())
        return;
    for (SActionKeyCode& record : found->second)
        record.toggled = toggled;
}

bool CInputKeyMap::IsActionClicked(const std::wstring& action, bool consume)
{
    // The state is read before it is cleared; consuming clears toggled in every binding of the
    // action.
    const bool clicked = IsActionToggled(action);
    if (consume)
        SetActionToggled(action, false);
    return clicked;
}

size_t CInputKeyMap::Load(const std::wstring& fileName, const std::wstring& folder)
{
    // Every early return reports the current action count, so callers cannot tell a missing file
    // from a file that added nothing.
    if (m_application == nullptr)
        return m_actions.size();
    // The lookup may add the ".kvokey" extension; a null handle means nothing was found.
    const CFilePtr file(m_application->OpenFile(fileName, {L".kvokey"}, folder));
    if (!file)
        return m_actions.size();
    try
    {
        Misc::Serialization::LoadSerializable(*this, file.get());
    }
    catch (const Misc::Error::CKVOError& error)
    {
        // Read adds nothing before the whole block has been read, so the
        // map is as it was.
        LogError(error);
    }
    return m_actions.size();
}

size_t CInputKeyMap::Save(const std::wstring& fileName, const std::string& mode)
{
    try
    {
        // A false result from SaveSerializable also yields 0, but without a report.
        if (Misc::Serialization::SaveSerializable(*this, fileName, mode.c_str(), L"CInputKeyMap::Save"))
            return m_actions.size();
    }
    catch (const Misc::Error::CKVOError& error)
    {
        // The save answers 0 and says why (a file its loader would refuse:
        // the old one stays).
        ReportSaveFailure(error.GetMessage());
    }
    return 0;
}

bool CInputKeyMap::OnEvent(const Graphics::Multicast::CEvtGraphicsKeyEvent& event)
{
    // Every binding of every action is tested; one event may change several actions.
    for (auto& [name, records] : m_actions)
    {
        for (SActionKeyCode& record : records)
        {
            // Example: W (0x57) bound without modifiers. Pressing Shift+W does not apply because
            // the modifiers differ, but releasing W with Shift held does apply and turns the
            // binding off. A binding whose key is Shift follows any event with Shift held, so
            // pressing W then sets it on.
            const bool sameKey = event.keyCode == record.keyCode;
            // A press needs the binding's modifiers; a release of the key
            // always ends it. A Shift or Control binding follows every
            // event that has its modifier held.
            const bool applies =
                (sameKey && event.shift == record.shift && event.control == record.control) ||
                (sameKey && !event.pressed) || (record.keyCode == kShiftKeyCode && event.shift) ||
                (record.keyCode == kControlKeyCode && event.control);
            if (!applies)
                continue;
            // toggled flips only on an on-to-off change, so a release seen by a binding that was
            // never on does not flip it.
            const bool wasOn = record.on;
            record.on = event.pressed;
            if (wasOn && !event.pressed)
                record.toggled = !record.toggled;
        }
    }
    // Always false, so the event still reaches the subscribers after the map.
    return false;
}

bool CInputKeyMap::Write(Misc::Serialization::IArchive& archive)
{
    // A map that a script grew past what a file may hold would be refused
    // by Read: it is never written.
    size_t total = 0;
    for (const auto& [name, records] : m_actions)
    {
        // An action without bindings counts as one, matching the count Read makes.
        total += std::max<size_t>(records.size(), 1);
        // The check runs as the totals grow, so the error names the first action at which a bound
        // is passed.
        if (records.size() > kMaxFileBindingsPerAction || total > kMaxFileBindings)
            throw Misc::Error::CKVOError::Format(L"[CGuiManager::CInputKeyMap::Write] Too many key codes to "
                                                 L"load back (the action %s has %u, a file "
                                                 L"may give an action at most %u and all actions %u):%s",
                                                 name.c_str(), static_cast<uint32_t>(records.size()),
                                                 static_cast<uint32_t>(kMaxFileBindingsPerAction),
                                                 static_cast<uint32_t>(kMaxFileBindings),
                                                 archive.getDataName().c_str());
    }
    CDataBag bag;
    for (const auto& [name, records] : m_actions)
    {
        std::wstring value;
        for (const SActionKeyCode& record : records)
        {
            // Each binding becomes the hex key code, "+0x10" for Shift, "+0x11" for Control, then
            // ":" and the description, ended by "|".
            value += ConvertIntToHexString(record.keyCode);
            if (record.shift)
                value += L"+" + ConvertIntToHexString(kShiftKeyCode);
            if (record.control)
                value += L"+" + ConvertIntToHexString(kControlKeyCode);
            value += L":" + record.description + L"|";
        }
        // An action without bindings is written with an empty value, which Read turns back into an
        // action without bindings.
        bag.Set(name, value);
    }
    return bag.Write(archive);
}

void CInputKeyMap::Read(Misc::Serialization::IArchive& archive)
{
    CDataBag bag;
    bag.Read(archive);
    // Counted before anything is held: the bindings are cut at every "|",
    // and the text after the last one is one more. An action without any
    // still takes its place in the map: it counts as one.
    size_t total = 0;
    for (const auto& [name, value] : bag)
    {
        // Example: "0x57:Forward|0x26+0x10:Sprint|" counts 2; "0x57:A|0x41" counts 1 + 1 = 2; an
        // empty value counts 0 here and 1 in the total.
        const size_t count = static_cast<size_t>(std::count(value.begin(), value.end(), L'|')) +
                             (!value.empty() && value.back() != L'|' ? 1 : 0);
        if (count > kMaxFileBindingsPerAction)
            throw Misc::Error::CKVOError::Format(
                L"[CGuiManager::CInputKeyMap::Read] Too many key codes for the action %s (%u, at most %u):%s",
                name.c_str(), static_cast<uint32_t>(count), static_cast<uint32_t>(kMaxFileBindingsPerAction),
                archive.getDataName().c_str());
        total += std::max<size_t>(count, 1);
        if (total > kMaxFileBindings)
            throw Misc::Error::CKVOError::Format(
                L"[CGuiManager::CInputKeyMap::Read] Too many key codes (more than %u):%s",
                static_cast<uint32_t>(kMaxFileBindings), archive.getDataName().c_str());
    }
    for (const auto& [name, value] : bag)
    {
        // An entry without bindings still names an action.
        KeyCodeList& records = m_actions[name];
        CStringTokenizer bindings(value);
        std::wstring binding;
        while (bindings.NextToken(L'|', binding))
            records.push_back(ParseBinding(binding));
    }
    // The stamp moves on every successful read, even when the file named only actions the map
    // already had.
    NewLayout();
}

} // namespace Graphics::GUI
