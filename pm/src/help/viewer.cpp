// The help window: a standard frame titled from HELPINIT, with the help
// manager's own action bar, a client that shows one panel at a time and
// keeps the history for Previous, and the Contents, Index and Search lists.
#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <set>

#include "controls/control_data.h"
#include "controls/private_messages.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "help/instance.h"
#include "help/panel_layout.h"
#include "help/viewer_text.h"

namespace pm::help {

namespace {

// In Panel mode the laid-out page shows with its scroll bar. The other three modes show the list
// box over the client, and Search adds the label and the entry field above it.
enum class Mode { Panel, Contents, Index, Search };

// Child windows of the client and the commands of the action bar.
constexpr USHORT kListId = 1, kEntryId = 2, kScrollId = 3, kLabelId = 4;
// Command ids of the action bar's items and pulldowns. command() handles the item ids.
constexpr USHORT kMenuServices = 0x7F01, kMenuOptions = 0x7F02, kMenuHelp = 0x7F03;
constexpr USHORT kCmdSearch = 0x7F11, kCmdCopy = 0x7F12, kCmdClose = 0x7F13;
constexpr USHORT kCmdPrevious = 0x7F21, kCmdContents = 0x7F22, kCmdIndex = 0x7F23;
constexpr USHORT kCmdUsingHelp = 0x7F31, kCmdKeysHelp = 0x7F32;
// The entry field's text limit. The query buffers are one byte larger to hold the terminating
// zero.
constexpr int kSearchLimit = 64;
// The viewer is a sizeable frame with the usual frame controls.
constexpr ULONG kViewerFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;

// Per-client state, held as the client window's control data from WM_CREATE on. current is the res
// of the last page shown (0 before any), history holds the pages Previous returns to, and layout
// is the current page laid out for the client's width.
struct ViewerData : ControlData {
    HWND instance = 0;
    std::shared_ptr<const Library> library;
    Mode mode = Mode::Panel;
    uint16_t current = 0;
    std::vector<uint16_t> history;
    PanelLayout layout;
    int scrollTop = 0;
    int focusLink = -1;
    std::string searchWord;  // marked in the panel shown from a search
    std::set<uint16_t> expanded;  // contents entries whose subtree shows
    // The last search's pages and what the label said of them, shown
    // again when Search opens.
    std::vector<std::pair<std::string, uint16_t>> found;
    std::string foundTitle;
    // Child windows created in WM_CREATE. Any of them is 0 if its creation failed.
    HWND list = 0, entry = 0, scroll = 0, label = 0;
};

ViewerData* viewerData(HWND client) { return controlData<ViewerData>(client); }

// The client of the instance's viewer frame, or 0 when the instance has no live viewer.
HWND clientOf(HWND instance) {
    HelpInstanceData* inst = instanceData(instance);
    if (!inst || !WinIsWindow(kAnchorBlock, inst->viewer)) return 0;
    return WinWindowFromID(inst->viewer, FID_CLIENT);
}

int scrollBarWidth() { return 16; }

RECTL clientRect(HWND client) {
    RECTL r{0, 0, 0, 0};
    WinQueryWindowRect(client, &r);
    return r;
}

// The page leaves room for the scroll bar at the right. Both sizes are at least 1, so layout and
// scroll arithmetic never see zero or negative values.
int panelWidth(HWND client) { return std::max<int>(1, clientRect(client).xRight - scrollBarWidth()); }
int panelHeight(HWND client) { return std::max<int>(1, clientRect(client).yTop); }

// Example: a 1000-pixel layout in a 300-pixel client scrolls to at most 700. A layout shorter than
// the client does not scroll at all.
int maxScroll(HWND client, const ViewerData& v) { return std::max(0, v.layout.height - panelHeight(client)); }

// The scroll bar counts in 16 bits; a panel taller than that is scrolled in
// pixels all the same, the bar showing it in steps of this many pixels.
int scrollBarStep(HWND client, const ViewerData& v) { return maxScroll(client, v) / 0x7FFF + 1; }

// Example: maxScroll 100000 gives step 100000/32767+1 = 4. The bar's range is then 0 to 25000, and
// scrollTop 10 shows as position (10+3)/4 = 3.
void updateScrollBar(HWND client, ViewerData& v) {
    const int step = scrollBarStep(client, v);
    // scrollTop is clamped again, because a relayout or resize may have shrunk the range.
    v.scrollTop = std::clamp(v.scrollTop, 0, maxScroll(client, v));
    const int last = (maxScroll(client, v) + step - 1) / step;
    WinSendMsg(v.scroll, SBM_SETSCROLLBAR, MPFROMSHORT((v.scrollTop + step - 1) / step), MPFROM2SHORT(0, last));
    // The thumb is scaled by the same step, so the visible part and the total keep their ratio.
    WinSendMsg(v.scroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(panelHeight(client) / step, v.layout.height / step), 0);
}

// Where a position of the scroll bar's slider puts the panel.
int scrollTopAt(HWND client, const ViewerData& v, SHORT position) {
    // Turns a slider position back into pixels. The last position may map past maxScroll, hence
    // the min.
    return std::min(maxScroll(client, v), static_cast<int>(position) * scrollBarStep(client, v));
}

void scrollTo(HWND client, ViewerData& v, int top) {
    top = std::clamp(top, 0, maxScroll(client, v));
    // When nothing changes there is no scroll bar update and no repaint.
    if (top == v.scrollTop) return;
    // by is the signed distance in pixels handed to WinScrollWindow. The rectangle stops before
    // the scroll bar strip, so the bar is not moved.
    const int by = top - v.scrollTop;
    v.scrollTop = top;
    updateScrollBar(client, v);
    // The panel's pixels move along; only what comes into view is painted.
    RECTL panel{0, 0, panelWidth(client), panelHeight(client)};
    WinScrollWindow(client, 0, by, &panel, nullptr, NULLHANDLE, nullptr, SW_INVALIDATERGN);
}

// Lays the current page out again for the panel width less 2 pixels. A missing library or panel
// leaves an empty layout of height 0, which does not scroll.
void relayout(HWND client, ViewerData& v) {
    if (const Panel* p = v.library ? v.library->find(v.current) : nullptr) {
        HelpInstanceData* inst = instanceData(v.instance);
        // With the instance's showPanelId set, a copy of the panel gets its res in front of the
        // heading, so res 42 "Keys" becomes "42  Keys". The library itself is left unchanged.
        if (inst && inst->showPanelId) {
            Panel numbered = *p;
            numbered.heading = std::to_string(p->res) + "  " + p->heading;
            v.layout = layoutPanel(numbered, panelWidth(client) - 2);
        } else {
            v.layout = layoutPanel(*p, panelWidth(client) - 2);
        }
    } else
        v.layout = {};
    updateScrollBar(client, v);
}

// Places the children for the mode: the scroll bar beside the panel, or the
// list (under the search field in Search) over the whole client.
void placeChildren(HWND client, ViewerData& v) {
    // Every call both sizes and shows or hides every child, so a mode switch needs only this call.
    const RECTL r = clientRect(client);
    const LONG cx = r.xRight, cy = r.yTop;
    const bool panel = v.mode == Mode::Panel;
    WinSetWindowPos(v.scroll, HWND_TOP, cx - scrollBarWidth(), 0, scrollBarWidth(), cy,
                    SWP_MOVE | SWP_SIZE | (panel ? SWP_SHOW : SWP_HIDE));
    // A row for the label or the entry is the system character height plus 8. In Search the list
    // starts below two such rows and 12 pixels of gaps.
    const LONG lineH = WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR) + 8;
    const bool search = v.mode == Mode::Search;
    const LONG top = search ? 2 * lineH + 12 : 0;
    WinSetWindowPos(v.label, HWND_TOP, 6, cy - lineH - 4, std::max<LONG>(cx - 12, 1), lineH,
                    SWP_MOVE | SWP_SIZE | (search ? SWP_SHOW : SWP_HIDE));
    WinSetWindowPos(v.entry, HWND_TOP, 6, cy - 2 * lineH - 8, std::max<LONG>(cx - 12, 1), lineH,
                    SWP_MOVE | SWP_SIZE | (search ? SWP_SHOW : SWP_HIDE));
    WinSetWindowPos(v.list, HWND_TOP, 0, 0, cx, std::max<LONG>(cy - top, 1),
                    SWP_MOVE | SWP_SIZE | (panel ? SWP_HIDE : SWP_SHOW));
}

void setMode(HWND client, ViewerData& v, Mode mode) {
    v.mode = mode;
    placeChildren(client, v);
    // Invalidates the whole client, children included.
    WinInvalidateRect(client, nullptr, TRUE);
}

// Returns 0 on success, or HMERR_PANEL_NOT_FOUND without changing anything.
ULONG showPanel(HWND client, ViewerData& v, uint16_t res, bool remember, std::string searchWord = {}) {
    const Panel* p = v.library ? v.library->find(res) : nullptr;
    if (!p) return HMERR_PANEL_NOT_FOUND;
    // The page being left is pushed unless it is the same page already on show. Coming from a
    // list, even the same page is pushed. Nothing is pushed before the first page, while current
    // is 0.
    if (remember && v.current && (v.current != res || v.mode != Mode::Panel)) v.history.push_back(v.current);
    v.current = res;
    // A new page starts at its top with no link focus. Only the search word passed in stays
    // marked.
    v.scrollTop = 0;
    v.focusLink = -1;
    v.searchWord = std::move(searchWord);
    setMode(client, v, Mode::Panel);
    // Layout is redone on every show, so a page always matches the current width and showPanelId
    // setting.
    relayout(client, v);
    WinSetWindowText(client, p->heading.c_str());
    // The page's res is also kept in the client's QWL_USER window word.
    WinSetWindowULong(client, QWL_USER, res);
    WinSetFocus(HWND_DESKTOP, client);
    return 0;
}

// Each item's handle holds its page's res, which the selection handlers read back. The first entry
// whose res equals selectRes is selected; if none matches, the first entry is selected.
void fillList(ViewerData& v, const std::vector<std::pair<std::string, uint16_t>>& entries, uint16_t selectRes) {
    WinSendMsg(v.list, LM_DELETEALL, 0, 0);
    int select = -1;
    for (const auto& [text, res] : entries) {
        const auto i = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(v.list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()))));
        WinSendMsg(v.list, LM_SETITEMHANDLE, MPFROMSHORT(i), MPFROMLONG(res));
        if (select < 0 && res == selectRes) select = i;
    }
    if (!entries.empty()) WinSendMsg(v.list, LM_SELECTITEM, MPFROMSHORT(std::max(select, 0)), MPFROMSHORT(TRUE));
}

// The contents as a tree by heading level: each level one step further in,
// "+" before an entry whose subtree is folded, "-" before an open one.
void fillContents(ViewerData& v, uint16_t selectRes) {
    const auto& panels = v.library->panels;
    std::vector<std::pair<std::string, uint16_t>> entries;
    // hideBelow is the level of the nearest folded ancestor. Deeper panels are skipped until a
    // panel at that level or above ends the subtree.
    int hideBelow = INT_MAX;
    for (size_t i = 0; i < panels.size(); ++i) {
        const Panel& p = panels[i];
        if (p.level > hideBelow) continue;
        hideBelow = INT_MAX;
        // A panel has a subtree when the next panel is deeper. Example: levels 1,2,2,1 with the
        // first entry folded list only the two level-1 entries, and the first is marked "+".
        const bool parent = i + 1 < panels.size() && panels[i + 1].level > p.level;
        const bool open = v.expanded.count(p.res) != 0;
        const char* mark = !parent ? "" : open ? "-" : "+";
        // Level n gets n-1 leading tabs, then the mark, a tab and the heading. This puts the mark
        // in tab column level-1, which markColumn relies on.
        entries.emplace_back(std::string(p.level - 1, '\t') + mark + '\t' + p.heading, p.res);
        if (parent && !open) hideBelow = p.level;
    }
    fillList(v, entries, selectRes);
}

void showContents(HWND client, ViewerData& v) {
    // The way down to the panel on show is open.
    const auto& panels = v.library->panels;
    // Opens every ancestor of the current page. Walking back from the page, each earlier panel of
    // lower level than the last one found is a parent, up to level 1.
    auto it = std::find_if(panels.begin(), panels.end(), [&](const Panel& p) { return p.res == v.current; });
    if (it != panels.end())
        for (int level = it->level; it != panels.begin() && level > 1;)
            if ((--it)->level < level) {
                level = it->level;
                v.expanded.insert(it->res);
            }
    setMode(client, v, Mode::Contents);
    fillContents(v, v.current);
    WinSetWindowText(client, "Contents");
    WinSetFocus(HWND_DESKTOP, v.list);
}

// Opens (open true) or folds the selected contents entry.
void unfold(ViewerData& v, bool open) {
    // Nothing happens without a selection, or when the entry is already open or folded as asked.
    const auto i = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(v.list, LM_QUERYSELECTION, 0, 0)));
    if (i < 0) return;
    const auto res = static_cast<uint16_t>(LONGFROMMR(WinSendMsg(v.list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), 0)));
    if (open == (v.expanded.count(res) != 0)) return;
    if (open)
        v.expanded.insert(res);
    else
        v.expanded.erase(res);
    // The list is refilled, so its top row and selection are saved and restored around
    // fillContents. The same index still names the entry, because only rows below it change.
    const auto top = WinSendMsg(v.list, LM_QUERYTOPINDEX, 0, 0);
    fillContents(v, res);
    WinSendMsg(v.list, LM_SETTOPINDEX, MPFROMSHORT(SHORT1FROMMR(top)), 0);
    WinSendMsg(v.list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
}

// Where a contents entry's mark is: the tab column of its level; none for
// an entry without a subtree.
std::optional<int> markColumn(const ViewerData& v, uint16_t res) {
    // Scans in contents order, and the first panel with this res decides.
    const auto& panels = v.library->panels;
    for (size_t i = 0; i + 1 < panels.size(); ++i)
        if (panels[i].res == res && panels[i + 1].level > panels[i].level) return panels[i].level - 1;
    return std::nullopt;
}

// The list box's own window procedure, saved when WM_CREATE subclasses the list.
PFNWP listProc = nullptr;

// The list as the contents tree: a click on an entry's "+" or "-" unfolds
// or folds it (a second click quickly after, too, rather than opening the
// page); elsewhere the list box's own clicks, a double-click opening.
MRESULT EXPENTRY ContentsListProc(HWND list, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Only left clicks in Contents mode are handled here. All other messages, and every message in
    // the other modes, go to the list box unchanged.
    ViewerData* v = viewerData(WinQueryWindow(list, QW_PARENT));
    if (!v || v->mode != Mode::Contents || (msg != WM_BUTTON1DOWN && msg != WM_BUTTON1DBLCLK))
        return listProc(list, msg, mp1, mp2);
    // A double click is first passed on as a single press, so the selection moves under the
    // pointer before the mark is checked.
    listProc(list, WM_BUTTON1DOWN, mp1, mp2);  // selects the entry under the pointer
    const auto i = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, 0, 0)));
    // The tab column under the click, asked with the click's position from mp1.
    const auto column = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, PLM_QUERYTABCOLUMN, mp1, 0)));
    if (i >= 0) {
        const auto res = static_cast<uint16_t>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), 0)));
        if (const auto mark = markColumn(*v, res); mark && *mark == column) {
            unfold(*v, v->expanded.count(res) == 0);
            return MRFROMSHORT(TRUE);
        }
    }
    // A click beside the mark has already selected its entry. Only a double click goes on to the
    // list box, whose LN_ENTER then opens the page in WM_CONTROL.
    return msg == WM_BUTTON1DBLCLK ? listProc(list, msg, mp1, mp2) : MRFROMSHORT(TRUE);
}

void showIndex(HWND client, ViewerData& v) {
    std::vector<std::pair<std::string, uint16_t>> entries;
    // Index entries keep the library's order.
    for (const IndexEntry& e : v.library->index) entries.emplace_back(e.term, e.res);
    setMode(client, v, Mode::Index);
    fillList(v, entries, 0);
    WinSetWindowText(client, "Index");
    WinSetFocus(HWND_DESKTOP, v.list);
}

constexpr const char* kSearchPrompt = "Search for a word in every page (word* for words that start so):";

// Search opens with the last search's pages under their title, or with an
// empty list, and the last word selected, so that typing replaces it.
void showSearch(HWND client, ViewerData& v) {
    // The list shows the stored results, so reopening Search does not search again.
    setMode(client, v, Mode::Search);
    fillList(v, v.found, 0);
    WinSetWindowText(v.label, v.foundTitle.empty() ? kSearchPrompt : v.foundTitle.c_str());
    WinSetWindowText(client, "Search");
    WinSetFocus(HWND_DESKTOP, v.entry);
    char word[kSearchLimit + 1] = {};
    // Selecting the whole current word lets the next keystroke replace it.
    const auto n = static_cast<USHORT>(WinQueryWindowText(v.entry, sizeof word, word));
    WinSendMsg(v.entry, EM_SETSEL, MPFROM2SHORT(0, n), 0);
}

// Runs on Enter in the entry field. Blanks around the word are trimmed, and an empty word changes
// nothing, keeping the last results.
void runSearch(HWND, ViewerData& v) {
    char word[kSearchLimit + 1] = {};
    WinQueryWindowText(v.entry, sizeof word, word);
    std::string w = word;
    while (!w.empty() && w.back() == ' ') w.pop_back();
    while (!w.empty() && w.front() == ' ') w.erase(w.begin());
    if (w.empty()) return;
    std::vector<std::pair<std::string, uint16_t>> entries;
    // Each hit is listed under its page's heading, in the contents order that search returns.
    for (uint16_t res : v.library->search(w)) entries.emplace_back(v.library->find(res)->heading, res);
    fillList(v, entries, 0);
    // Example: two hits for copy give the label 2 pages hold "copy": and no hit gives No page
    // holds "copy".
    const std::string status = entries.empty() ? "No page holds \"" + w + "\"."
                                               : std::to_string(entries.size()) + (entries.size() == 1 ? " page holds \"" : " pages hold \"") + w + "\":";
    WinSetWindowText(v.label, status.c_str());
    // The word, results and label text are kept for marking the page opened and for the next
    // opening of Search.
    v.searchWord = w;
    v.found = std::move(entries);
    v.foundTitle = status;
    // Focus moves to the list only when there is something to choose. Otherwise the entry keeps it
    // for another try.
    if (!v.found.empty()) WinSetFocus(HWND_DESKTOP, v.list);
}

void previous(HWND client, ViewerData& v) {
    // From a list, Previous first returns to the page shown before it, keeps its search marks and
    // pushes nothing.
    if (v.mode != Mode::Panel && v.current) {
        showPanel(client, v, v.current, false, v.searchWord);
        return;
    }
    // An empty history only beeps.
    if (v.history.empty()) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    const uint16_t back = v.history.back();
    v.history.pop_back();
    // The popped page is not pushed again (remember is false), and its search marks are dropped.
    showPanel(client, v, back, false);
}

void keysHelp(HWND client, ViewerData& v) {
    // Asks the associated window's client for its keys-help panel with HM_QUERY_KEYS_HELP. No
    // window, a zero answer or a panel the library lacks all give a beep.
    HWND app = associatedWindow(v.instance);
    HWND appClient = app ? WinWindowFromID(app, FID_CLIENT) : 0;
    const USHORT panel = appClient ? SHORT1FROMMR(WinSendMsg(appClient, HM_QUERY_KEYS_HELP, 0, 0)) : 0;
    if (!panel || showPanel(client, v, panel, true) != 0) WinAlarm(HWND_DESKTOP, WA_WARNING);
}

void usingHelp(HWND client, ViewerData& v) {
    // The first panel whose heading, with each byte lowered, equals "using help" is shown. If
    // there is none, the viewer beeps.
    for (const Panel& p : v.library->panels) {
        std::string h = p.heading;
        for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (h == "using help") {
            showPanel(client, v, p.res, true);
            return;
        }
    }
    WinAlarm(HWND_DESKTOP, WA_WARNING);
}

void copyPanel(ViewerData& v) {
    const Panel* p = v.library ? v.library->find(v.current) : nullptr;
    if (!p || !WinOpenClipbrd(kAnchorBlock)) return;
    // The panel's plain text goes to the clipboard as CF_TEXT, not its laid-out lines.
    const std::string text = p->plainText();
    WinEmptyClipbrd(kAnchorBlock);
    WinSetClipbrdData(kAnchorBlock, reinterpret_cast<ULONG>(text.c_str()), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(kAnchorBlock);
}

// Destroying the frame ends the client too, and the client's WM_DESTROY then clears the instance's
// viewer handle.
void closeViewer(HWND client) {
    HWND frame = WinQueryWindow(client, QW_PARENT);
    if (frame && frame != HWND_DESKTOP) WinDestroyWindow(frame);
}

// Moves the link focus by one step and scrolls it into view.
void stepLink(HWND client, ViewerData& v, int dir) {
    const int n = static_cast<int>(v.layout.links.size());
    if (n == 0) return;
    // Focus wraps around. Example: with 3 links, Tab from no focus goes to 0 and from 2 to 0;
    // Shift+Tab from no focus goes to 2 and from 0 to 2.
    v.focusLink = v.focusLink < 0 ? (dir > 0 ? 0 : n - 1) : (v.focusLink + dir + n) % n;
    // Only the link's first piece decides the scroll. Above the view it is brought in one line
    // below the top; below the view, one line is shown beneath it.
    for (const Piece& p : v.layout.pieces)
        if (p.link == v.focusLink) {
            if (p.top < v.scrollTop)
                scrollTo(client, v, p.top - v.layout.lineHeight);
            else if (p.top + v.layout.lineHeight > v.scrollTop + panelHeight(client))
                scrollTo(client, v, p.top + 2 * v.layout.lineHeight - panelHeight(client));
            break;
        }
    // Repaints so the old and the new focus are both redrawn.
    WinInvalidateRect(client, nullptr, FALSE);
}

void follow(HWND client, ViewerData& v, int link) {
    // Indices out of range, including -1 from linkAt or from no focus, do nothing.
    if (link < 0 || link >= static_cast<int>(v.layout.links.size())) return;
    showPanel(client, v, v.layout.links[link], true);
}

// Returns false for ids that are not viewer commands, the pulldown ids among them.
bool command(HWND client, ViewerData& v, USHORT cmd) {
    switch (cmd) {
        case kCmdSearch: showSearch(client, v); return true;
        case kCmdCopy: copyPanel(v); return true;
        case kCmdClose: closeViewer(client); return true;
        case kCmdPrevious: previous(client, v); return true;
        case kCmdContents: showContents(client, v); return true;
        case kCmdIndex: showIndex(client, v); return true;
        case kCmdUsingHelp: usingHelp(client, v); return true;
        case kCmdKeysHelp: keysHelp(client, v); return true;
        default: return false;
    }
}

bool key(HWND client, ViewerData& v, MPARAM mp1, MPARAM mp2) {
    // Key-up events are ignored; only presses act.
    const USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    // The character is lowered, so Ctrl+S and Ctrl+Shift+S act alike.
    const auto ch = static_cast<char>(std::tolower(static_cast<unsigned char>(SHORT1FROMMP(mp2))));
    // Ctrl counts only without Alt, so Ctrl+Alt combinations are not taken here.
    const bool ctrl = (fs & (KC_CTRL | KC_ALT)) == KC_CTRL;
    if (ctrl && (fs & KC_CHAR)) {
        switch (ch) {
            case 'c': return command(client, v, kCmdCopy);
            case 's': return command(client, v, kCmdSearch);
            case 't': return command(client, v, kCmdContents);
            case 'i': return command(client, v, kCmdIndex);
            default: break;
        }
    }
    if (ctrl && vk == VK_INSERT) return command(client, v, kCmdCopy);
    // Any other key with Ctrl or Alt is returned unhandled, and HelpWindowProc passes it to
    // WinDefWindowProc.
    if (fs & (KC_CTRL | KC_ALT)) return false;
    switch (vk) {
        case VK_ESC:
            if (fs & KC_SHIFT) return false;  // the frame's system menu
            return command(client, v, kCmdPrevious);
        case VK_F3: return command(client, v, kCmdClose);
        case VK_F9: return command(client, v, kCmdKeysHelp);
        default: break;
    }
    // Enter runs the search only while the entry field has the focus. On the list, the list box's
    // LN_ENTER opens the selected page instead.
    if (v.mode == Mode::Search && (vk == VK_ENTER || vk == VK_NEWLINE) && WinQueryFocus(HWND_DESKTOP) == v.entry) {
        runSearch(client, v);
        return true;
    }
    // Tab and Shift+Tab both toggle between the entry field and the list.
    if (v.mode == Mode::Search && (vk == VK_TAB || vk == VK_BACKTAB)) {
        WinSetFocus(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP) == v.entry ? v.list : v.entry);
        return true;
    }
    // In Contents, Right or + opens the selected entry, and Left or - folds it.
    if (v.mode == Mode::Contents) {
        const char c = static_cast<char>(SHORT1FROMMP(mp2));
        if (vk == VK_RIGHT || ((fs & KC_CHAR) && c == '+')) {
            unfold(v, true);
            return true;
        }
        if (vk == VK_LEFT || ((fs & KC_CHAR) && c == '-')) {
            unfold(v, false);
            return true;
        }
    }
    // Scrolling and link keys act only on a page.
    if (v.mode != Mode::Panel) return false;
    // A page step leaves one line of overlap but is at least one line.
    const int line = v.layout.lineHeight, page = std::max(line, panelHeight(client) - line);
    switch (vk) {
        case VK_UP: scrollTo(client, v, v.scrollTop - line); return true;
        case VK_DOWN: scrollTo(client, v, v.scrollTop + line); return true;
        case VK_PAGEUP: scrollTo(client, v, v.scrollTop - page); return true;
        case VK_PAGEDOWN: scrollTo(client, v, v.scrollTop + page); return true;
        case VK_HOME: scrollTo(client, v, 0); return true;
        case VK_END: scrollTo(client, v, maxScroll(client, v)); return true;
        case VK_TAB: stepLink(client, v, 1); return true;
        case VK_BACKTAB: stepLink(client, v, -1); return true;
        case VK_ENTER:
        case VK_NEWLINE: follow(client, v, v.focusLink); return true;
        default: return false;
    }
}

HWND addPulldown(HWND bar, USHORT id, const char* text, const std::vector<std::pair<USHORT, const char*>>& items) {
    // Each pulldown is a menu window owned by the bar and given the pulldown's id, and it becomes
    // the submenu of a bar item with the same id.
    HWND sub = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, bar, HWND_TOP, id, nullptr, nullptr);
    for (const auto& [cmd, label] : items) {
        MENUITEM mi{MIT_END, MIS_TEXT, 0, cmd, 0, 0};
        WinSendMsg(sub, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(label));
    }
    MENUITEM mi{MIT_END, MIS_TEXT | MIS_SUBMENU, 0, id, sub, 0};
    WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
    return sub;
}

void buildActionBar(HWND frame) {
    // The bar takes the FID_MENU id, and PMM_FORMATFRAME then lays the frame out again with it.
    HWND bar = WinCreateWindow(frame, WC_MENU, nullptr, WS_VISIBLE | MS_ACTIONBAR, 0, 0, 0, 0, frame, HWND_TOP, FID_MENU,
                               nullptr, nullptr);
    if (!bar) return;
    // The text after a tab names the key. The keys themselves are handled in key(), and F1 arrives
    // as WM_HELP.
    addPulldown(bar, kMenuServices, "~Services",
                {{kCmdSearch, "~Search...\tCtrl+S"}, {kCmdCopy, "~Copy\tCtrl+C"}, {kCmdClose, "C~lose\tF3"}});
    addPulldown(bar, kMenuOptions, "~Options",
                {{kCmdPrevious, "~Previous\tEsc"}, {kCmdContents, "~Contents\tCtrl+T"}, {kCmdIndex, "~Index\tCtrl+I"}});
    addPulldown(bar, kMenuHelp, "~Help", {{kCmdUsingHelp, "~Using help\tF1"}, {kCmdKeysHelp, "~Keys help\tF9"}});
    WinSendMsg(frame, PMM_FORMATFRAME, 0, 0);
}

HWND openViewer(HWND instance) {
    HelpInstanceData* inst = instanceData(instance);
    if (!inst) return 0;
    // An existing viewer is only brought to the front and activated; its page and mode stay as
    // they were.
    if (HWND client = clientOf(instance)) {
        WinSetWindowPos(inst->viewer, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
        return client;
    }
    ULONG flags = kViewerFrameFlags;
    HWND client = 0;
    // The client is of the help window class, so HelpWindowProc's WM_CREATE has set up the
    // ViewerData before viewerData(client) reads it below.
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, reinterpret_cast<PCSZ>(kHelpWindowClass),
                                    inst->windowTitle.c_str(), 0, 0, 0, &client);
    // A frame without a client is destroyed again, and 0 is returned.
    if (!frame || !client) {
        if (frame) WinDestroyWindow(frame);
        return 0;
    }
    inst->viewer = frame;
    if (HWND app = associatedWindow(instance)) WinSetOwner(frame, app);
    ViewerData* v = viewerData(client);
    v->instance = instance;
    // The viewer shares the instance's library through the shared pointer.
    v->library = libraryOf(*inst);
    buildActionBar(frame);
    // To the right of the middle of the program's monitor (its work area),
    // most of its height.
    const RECTL area = ownerWorkArea(WinQueryWindow(frame, QW_OWNER), Desktop::current()->workAreas().first());
    const LONG W = area.xRight - area.xLeft, H = area.yTop - area.yBottom;
    // Example: a 1600 by 1200 work area gives 800 by 900, placed 40 pixels from the right edge at
    // y 150. Small areas get at least 480 by 360, but never more than the area itself.
    const LONG cx = std::min<LONG>(W, std::max<LONG>(W / 2, 480)), cy = std::min<LONG>(H, std::max<LONG>(H * 3 / 4, 360));
    WinSetWindowPos(frame, HWND_TOP, area.xLeft + W - cx - W / 40, area.yBottom + (H - cy) / 2, cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    return client;
}

MRESULT paintClient(HWND client) {
    PaintScope scope(client);
    ViewerData* v = viewerData(client);
    gfx::Painter* p = scope.painter();
    if (!p || !v) return 0;
    // In list modes only the background of the client's full width is filled; the list and the
    // entry field paint themselves.
    if (v->mode == Mode::Panel)
        paintPanel(*p, v->layout, v->scrollTop, panelWidth(client), panelHeight(client), v->focusLink, v->searchWord);
    else
        p->fillRect({0, 0, static_cast<int>(clientRect(client).xRight), panelHeight(client)},
                    sysColor(SYSCLR_DIALOGBACKGROUND));
    return 0;
}

}  // namespace

MRESULT EXPENTRY HelpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    switch (msg) {
        case WM_CREATE: {
            // Every child except the scroll bar is created hidden, and all start at zero size. The
            // first WM_SIZE places them.
            auto v = std::make_unique<ViewerData>();
            v->scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                        kScrollId, nullptr, nullptr);
            v->list = WinCreateWindow(hwnd, WC_LISTBOX, nullptr, 0, 0, 0, 0, 0, hwnd, HWND_TOP, kListId, nullptr, nullptr);
            // Every viewer's list is subclassed with ContentsListProc through the one saved
            // listProc.
            if (v->list) listProc = WinSubclassWindow(v->list, ContentsListProc);
            v->label = WinCreateWindow(hwnd, WC_STATIC, kSearchPrompt, SS_TEXT | DT_LEFT | DT_VCENTER,
                                       0, 0, 0, 0, hwnd, HWND_TOP, kLabelId, nullptr, nullptr);
            v->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL, 0, 0, 0, 0, hwnd, HWND_TOP,
                                       kEntryId, nullptr, nullptr);
            if (v->entry) WinSendMsg(v->entry, EM_SETTEXTLIMIT, MPFROMSHORT(kSearchLimit), 0);
            // From here on, viewerData(hwnd) finds the data, which the desktop's window record
            // holds.
            d->window(hwnd)->control = std::move(v);
            return 0;
        }
        case WM_SIZE:
            // A resize places the children again and lays the page out for the new width.
            if (ViewerData* v = viewerData(hwnd)) {
                placeChildren(hwnd, *v);
                relayout(hwnd, *v);
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_PAINT:
            return paintClient(hwnd);
        // Background erasing is declined. paintClient fills the client itself.
        case WM_ERASEBACKGROUND:
            return MRFROMSHORT(FALSE);
        case WM_COMMAND:
            if (ViewerData* v = viewerData(hwnd)) command(hwnd, *v, SHORT1FROMMP(mp1));
            return 0;
        case WM_HELP:
            // Help in the help window explains the help window.
            if (ViewerData* v = viewerData(hwnd)) usingHelp(hwnd, *v);
            return 0;
        case WM_CHAR:
            // Keys that key() does not take go to WinDefWindowProc.
            if (ViewerData* v = viewerData(hwnd); v && key(hwnd, *v, mp1, mp2)) return MRFROMSHORT(TRUE);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_VSCROLL: {
            ViewerData* v = viewerData(hwnd);
            if (!v) return 0;
            const int line = v->layout.lineHeight, page = std::max(line, panelHeight(hwnd) - line);
            switch (SHORT2FROMMP(mp2)) {
                case SB_LINEUP: scrollTo(hwnd, *v, v->scrollTop - line); break;
                case SB_LINEDOWN: scrollTo(hwnd, *v, v->scrollTop + line); break;
                case SB_PAGEUP: scrollTo(hwnd, *v, v->scrollTop - page); break;
                case SB_PAGEDOWN: scrollTo(hwnd, *v, v->scrollTop + page); break;
                case SB_SLIDERTRACK:
                case SB_SLIDERPOSITION:
                    // Slider track and position messages map the 16-bit position back to pixels
                    // through scrollTopAt.
                    scrollTo(hwnd, *v, scrollTopAt(hwnd, *v, static_cast<SHORT>(SHORT1FROMMP(mp2))));
                    break;
                default: break;
            }
            return 0;
        }
        case WM_CONTROL: {
            ViewerData* v = viewerData(hwnd);
            // LN_ENTER from the list opens the selected entry's page. From Search, the page also
            // gets the search word marked.
            if (v && SHORT1FROMMP(mp1) == kListId && SHORT2FROMMP(mp1) == LN_ENTER) {
                const auto i = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(v->list, LM_QUERYSELECTION, 0, 0)));
                if (i >= 0) {
                    const auto res = static_cast<uint16_t>(LONGFROMMR(WinSendMsg(v->list, LM_QUERYITEMHANDLE, MPFROMSHORT(i), 0)));
                    showPanel(hwnd, *v, res, true, v->mode == Mode::Search ? v->searchWord : std::string());
                }
            }
            return 0;
        }
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            WinSetFocus(HWND_DESKTOP, hwnd);
            ViewerData* v = viewerData(hwnd);
            // A click in a list mode only takes the focus.
            if (!v || v->mode != Mode::Panel) return MRFROMSHORT(TRUE);
            RECTL r = clientRect(hwnd);
            const int x = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // The pointer's y counts up from the bottom. This turns it into panel coordinates
            // counted down from the top and adds the scroll offset.
            const int y = static_cast<int>(r.yTop - 1 - static_cast<SHORT>(SHORT2FROMMP(mp1))) + v->scrollTop;
            follow(hwnd, *v, linkAt(v->layout, x, y));
            return MRFROMSHORT(TRUE);
        }
        // Follows the link whose index is in mp1, only while a page is shown.
        case PHM_FOLLOWLINK:
            if (ViewerData* v = viewerData(hwnd); v && v->mode == Mode::Panel)
                follow(hwnd, *v, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            return 0;
        case WM_CLOSE:
            // Closing the help window ends only the help window.
            closeViewer(hwnd);
            return 0;
        case WM_DESTROY:
            if (ViewerData* v = viewerData(hwnd))
                if (HelpInstanceData* inst = instanceData(v->instance)) inst->viewer = 0;
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Library and panel are checked before any window opens, so an unknown res opens no viewer.
// HMERR_INVALID_INIT covers a viewer that could not be created.
ULONG viewerShowPanel(HWND instance, uint16_t res) {
    HelpInstanceData* inst = instanceData(instance);
    const auto library = inst ? libraryOf(*inst) : nullptr;
    if (!library) return HMERR_OPEN_LIB_FILE;
    if (!library->find(res)) return HMERR_PANEL_NOT_FOUND;
    HWND client = openViewer(instance);
    ViewerData* v = viewerData(client);
    if (!v) return HMERR_INVALID_INIT;
    return showPanel(client, *v, res, true);
}

void viewerShowContents(HWND instance) {
    if (HWND client = openViewer(instance))
        if (ViewerData* v = viewerData(client)) showContents(client, *v);
}

void viewerShowIndex(HWND instance) {
    if (HWND client = openViewer(instance))
        if (ViewerData* v = viewerData(client)) showIndex(client, *v);
}

void viewerShowKeysHelp(HWND instance) {
    if (HWND client = openViewer(instance))
        if (ViewerData* v = viewerData(client)) keysHelp(client, *v);
}

void viewerClose(HWND instance) {
    HelpInstanceData* inst = instanceData(instance);
    if (inst && WinIsWindow(kAnchorBlock, inst->viewer)) WinDestroyWindow(inst->viewer);
    // The handle is cleared even when the window was already gone.
    if (inst) inst->viewer = 0;
}

}  // namespace pm::help

namespace pm::help {

namespace {

// The page as text, a line per laid-out line, and where its links fell.
std::string pageText(const ViewerData& v, std::vector<HelpLinkText>* links) {
    // Shared by helpPanelText and helpPanelLinks, and read from the current layout only.
    std::string out;
    int top = -1;
    if (links) links->assign(v.layout.links.size(), HelpLinkText{-1, -1});
    for (const Piece& p : v.layout.pieces) {
        // A new row of pieces starts a new text line. Within a row, a blank is added only when
        // neither side has one, as after a bullet piece.
        if (p.top != top && !out.empty()) out += '\n';
        else if (!out.empty() && out.back() != ' ' && !p.text.empty() && p.text.front() != ' ') out += ' ';
        top = p.top;
        // Code page 437: one byte, one character.
        if (links && p.link >= 0 && p.link < static_cast<int>(links->size())) {
            HelpLinkText& l = (*links)[static_cast<size_t>(p.link)];
            if (l.start < 0) l.start = static_cast<int>(out.size());
            l.end = static_cast<int>(out.size() + p.text.size());
        }
        out += p.text;
    }
    // A link with no piece gets the span 0 to 0.
    if (links)
        for (HelpLinkText& l : *links)
            if (l.start < 0) l = {0, 0};
    return out;
}

}  // namespace

std::string helpPanelText(HWND client) {
    const ViewerData* v = viewerData(client);
    // Only a shown page has text; the list modes give an empty string.
    if (!v || v->mode != Mode::Panel) return {};
    return pageText(*v, nullptr);
}

std::vector<HelpLinkText> helpPanelLinks(HWND client) {
    const ViewerData* v = viewerData(client);
    std::vector<HelpLinkText> links;
    // In the list modes the vector stays empty.
    if (v && v->mode == Mode::Panel) pageText(*v, &links);
    return links;
}

}  // namespace pm::help
