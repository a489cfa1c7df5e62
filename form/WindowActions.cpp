#include "form/WindowActions.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

const TWindowActionEntry& WindowActionEntry(TWindowAction action)
{
    const auto entry = std::ranges::find(WindowActions, action, &TWindowActionEntry::Action);
    return entry != std::end(WindowActions) ? *entry : WindowActions[0];
}

std::span<const TShortcutKey> ShortcutsOf(const TWindowActionEntry& entry)
{
    const auto used = std::ranges::find(entry.Keys, TShortcutKey{});
    return {entry.Keys.begin(), used};
}

bool WindowBindsKeys(const TWindowActionEntry& entry)
{
    return entry.Place != TActionPlace::TextEdit;
}

std::array<char, 16> KeyText(TShortcutKey key)
{
    std::array<char, 16> text{};
    auto out = text.begin();
    if (key.Ctrl)
        out = std::ranges::copy(std::string_view("Ctrl+"), out).out;
    if (key.Shift)
        out = std::ranges::copy(std::string_view("Shift+"), out).out;
    if (key.Function == 0) {
        *out = key.Letter;
    } else {
        *out++ = 'F';
        std::ranges::copy(std::to_string(key.Function), out);
    }
    return text;
}

std::span<const TMenuItem> MenuItems(TActionMenu menu)
{
    auto build = [](TActionMenu which) {
        std::vector<TMenuItem> items;
        const TWindowActionEntry* last = nullptr;
        for (const TWindowActionEntry& entry : WindowActions) {
            if ((entry.Menus & which) == 0)
                continue;
            if (last != nullptr && last->MenuGroup != entry.MenuGroup)
                items.push_back({});
            items.push_back({&entry});
            last = &entry;
        }
        return items;
    };
    static const std::vector<TMenuItem> hexGrid = build(HexGridMenu);
    static const std::vector<TMenuItem> charGrid = build(CharGridMenu);
    static const std::vector<TMenuItem> memo = build(MemoMenu);
    switch (menu) {
    case HexGridMenu: return hexGrid;
    case CharGridMenu: return charGrid;
    case MemoMenu: return memo;
    }
    return {};
}

bool ActionEnabled(const TWindowActionEntry& entry, const THexEditState& block, const TTextEditState& text)
{
    switch (entry.Enabled) {
    case TActionEnabled::Always: return true;
    case TActionEnabled::BlockCopy: return block.Copy;
    case TActionEnabled::BlockGoTo:
    case TActionEnabled::BlockBytes: return block.GoTo;
    case TActionEnabled::BlockUndo: return block.Undo;
    case TActionEnabled::BlockRedo: return block.Redo;
    case TActionEnabled::TextUndo: return text.Editable && text.CanUndo;
    case TActionEnabled::TextRedo: return text.Editable && text.CanRedo;
    case TActionEnabled::TextChangeSelection: return text.Editable && text.Selected;
    case TActionEnabled::TextCopySelection: return text.Selected;
    case TActionEnabled::TextPaste: return text.Editable && text.CanPaste;
    case TActionEnabled::TextSelectAll: return text.HoldsText;
    }
    return false;
}
