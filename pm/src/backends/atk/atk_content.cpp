/*
 * Implements the ATK text, hypertext, hyperlink, value and selection interfaces for PM's nodes.
 * Each callback asks the host tree afresh through query, text and children and keeps no copy of
 * what it answers. The init functions fill the interface tables that the node subtypes in
 * atk_objects.cpp register. The only state is gLinks: one PmLink per link id, made on first
 * request and released by dropGoneLinks once the host no longer knows that id. Writes such as
 * setting a value or adding a selection go to the host's set_value or act, and their results come
 * back through a later sync.
 */
#include "backends/atk/atk_content.h"

#include <algorithm>
#include <map>
#include <string>

#include "backends/atk/atk_objects.h"

// ---- the hyperlink object of a help page's link -------------------------

struct PmLink {
    // The base instance must come first, because the object is cast to AtkHyperlink and back
    // through reinterpret_cast in linkId.
    AtkHyperlink parent;
    // The link node's id in the host tree; it is 0 until hyperlinkFor sets it.
    PmA11yId id;
};
struct PmLinkClass {
    AtkHyperlinkClass parent;
};

// Registers pm_link_get_type; pm_link_init and pm_link_class_init are defined at the end of the
// file.
G_DEFINE_TYPE(PmLink, pm_link, ATK_TYPE_HYPERLINK)

namespace pm::atk {

namespace {

// idOf yields 0 for objects that are not nodes, and query(0) fails, so every caller falls back to
// its default answer.
PmA11yId id(gpointer o) { return idOf(ATK_OBJECT(o)); }

// ---- text (character offsets over UTF-8)

std::string content(AtkText* t) { return text(id(t), PM_A11Y_TEXT_CONTENT); }

// Offsets are in characters, not bytes. An end below 0 or past the length means the end of the
// text, and start is clamped into [0, end], so start > end gives an empty string. For "héllo" (5
// characters, 6 bytes), start 1 and end 3 copies bytes 1 to 4, giving "él". The caller owns the
// g_strndup copy.
gchar* substring(const std::string& s, gint start, gint end) {
    const glong length = g_utf8_strlen(s.c_str(), -1);
    if (end < 0 || end > length) end = static_cast<gint>(length);
    start = std::clamp<gint>(start, 0, end);
    const gchar* b = g_utf8_offset_to_pointer(s.c_str(), start);
    const gchar* e = g_utf8_offset_to_pointer(s.c_str(), end);
    return g_strndup(b, static_cast<gsize>(e - b));
}

gchar* textGet(AtkText* t, gint start, gint end) { return substring(content(t), start, end); }
// Fetches the content from the host on each call, so the count always matches textGet.
gint textCount(AtkText* t) { return static_cast<gint>(g_utf8_strlen(content(t).c_str(), -1)); }

// A negative caret (Known starts it at -1) and a node that is gone are both reported as offset 0.
gint textCaret(AtkText* t) {
    PmA11yNode n;
    return query(id(t), n) ? std::max(n.caret, 0) : 0;
}

gunichar textCharAt(AtkText* t, gint offset) {
    const std::string s = content(t);
    // An offset equal to the length is out of range here, so it yields 0, not a terminator.
    if (offset < 0 || offset >= g_utf8_strlen(s.c_str(), -1)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), offset));
}

// The offset is clamped to [0, length]. The result is [b, e) widened from the offset, and start
// and end are always written, so both must be non-null.
gchar* textStringAt(AtkText* t, gint offset, AtkTextGranularity g, gint* start, gint* end) {
    const std::string s = content(t);
    const gint length = static_cast<gint>(g_utf8_strlen(s.c_str(), -1));
    offset = std::clamp<gint>(offset, 0, length);
    gint b = offset, e = offset;
    auto at = [&](gint i) { return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), i)); };
    switch (g) {
        // At offset == length this gives e == b, an empty string.
        case ATK_TEXT_GRANULARITY_CHAR: e = std::min(offset + 1, length); break;
        // A word is the run of non-space characters around the offset. In "ab cd", offset 3 gives
        // [3,5) "cd"; offset 2 (the space) walks back to 0 and stops at once, giving [0,2) "ab".
        case ATK_TEXT_GRANULARITY_WORD:
            while (b > 0 && !g_unichar_isspace(at(b - 1))) --b;
            while (e < length && !g_unichar_isspace(at(e))) ++e;
            break;
        case ATK_TEXT_GRANULARITY_LINE:
        case ATK_TEXT_GRANULARITY_PARAGRAPH:
            while (b > 0 && at(b - 1) != '\n') --b;
            while (e < length && at(e) != '\n') ++e;
            // The line includes its own trailing newline. "x\ny" at offset 0 gives [0,2) "x\n".
            if (e < length) ++e;
            break;
        // Sentence and any other granularity return the whole text.
        default: b = 0; e = length; break;
    }
    *start = b;
    *end = e;
    return substring(s, b, e);
}

// ---- hypertext: the links are the page's children of role link

std::vector<PmA11yId> links(PmA11yId page) {
    // Links in child order; a link's position here is its ATK link index. The list is rebuilt on
    // every call, so indices move as the page's children change.
    std::vector<PmA11yId> out;
    for (PmA11yId c : children(page)) {
        PmA11yNode n;
        if (query(c, n) && n.role == PM_A11Y_ROLE_LINK) out.push_back(c);
    }
    return out;
}

// One hyperlink object per link, kept here (get_link hands out no
// reference; the bridge takes its own); let go when the link goes.
std::map<PmA11yId, AtkHyperlink*> gLinks;

// A link that already has an object gets the same one back. Otherwise the single reference from
// g_object_new belongs to gLinks.
AtkHyperlink* hyperlinkFor(PmA11yId link) {
    if (auto it = gLinks.find(link); it != gLinks.end()) return it->second;
    auto* h = static_cast<PmLink*>(g_object_new(pm_link_get_type(), nullptr));
    h->id = link;
    return gLinks[link] = ATK_HYPERLINK(h);
}

AtkHyperlink* hypertextLink(AtkHypertext* t, gint i) {
    const std::vector<PmA11yId> l = links(id(t));
    // An index out of range gives nullptr rather than an object.
    if (i < 0 || static_cast<size_t>(i) >= l.size()) return nullptr;
    return hyperlinkFor(l[static_cast<size_t>(i)]);
}

gint hypertextLinks(AtkHypertext* t) { return static_cast<gint>(links(id(t)).size()); }

// Returns the first link whose [text_start, text_end) holds the offset. A link at 10..14 matches
// offsets 10 to 13 but not 14. Returns -1 when no link holds it.
gint hypertextLinkIndex(AtkHypertext* t, gint offset) {
    const std::vector<PmA11yId> l = links(id(t));
    for (size_t i = 0; i < l.size(); ++i) {
        PmA11yNode n;
        if (query(l[i], n) && offset >= n.text_start && offset < n.text_end) return static_cast<gint>(i);
    }
    return -1;
}

// Valid only for PmLink objects; only pm_link's class table reaches this function.
PmA11yId linkId(AtkHyperlink* h) { return reinterpret_cast<PmLink*>(h)->id; }

// If the link is gone, the start and end are 0 and linkValid is FALSE.
gint linkStart(AtkHyperlink* h) {
    PmA11yNode n;
    return query(linkId(h), n) ? n.text_start : 0;
}
gint linkEnd(AtkHyperlink* h) {
    PmA11yNode n;
    return query(linkId(h), n) ? n.text_end : 0;
}
gboolean linkValid(AtkHyperlink* h) {
    PmA11yNode n;
    return query(linkId(h), n) ? TRUE : FALSE;
}
// Each link has exactly one anchor, its own node (see linkObject).
gint linkAnchors(AtkHyperlink*) { return 1; }
// The link's own node: what a screen reader names and acts on.
AtkObject* linkObject(AtkHyperlink* h, gint i) { return i == 0 ? objectFor(linkId(h)) : nullptr; }
// There is never a URI. The caller owns the empty copy.
gchar* linkUri(AtkHyperlink*, gint) { return g_strdup(""); }

// ---- value: a scroll bar's position in its range

void valueCurrent(AtkValue* v, GValue* out) {
    PmA11yNode n;
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, query(id(v), n) ? n.value : 0);
}
void valueMinimum(AtkValue* v, GValue* out) {
    PmA11yNode n;
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, query(id(v), n) ? n.minimum : 0);
}
void valueMaximum(AtkValue* v, GValue* out) {
    PmA11yNode n;
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, query(id(v), n) ? n.maximum : 0);
}
// The step is fixed at 1, matching valueStep.
void valueIncrement(AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_INT);
    g_value_set_int(out, 1);
}
// Queued as a drag of the slider; the bar shows it once the owner took it.
gboolean valueSetCurrent(AtkValue* v, const GValue* value) {
    // Only int or double values are taken. A double is truncated toward zero, so 7.9 becomes 7.
    // The result is what the host's set_value reports.
    if (!G_VALUE_HOLDS_INT(value) && !G_VALUE_HOLDS_DOUBLE(value)) return FALSE;
    const gint to = G_VALUE_HOLDS_INT(value) ? g_value_get_int(value) : static_cast<gint>(g_value_get_double(value));
    return host().set_value(host().context, id(v), to) ? TRUE : FALSE;
}
// No text form is given. Either out-pointer may be null.
void valueAndText(AtkValue* v, gdouble* value, gchar** text) {
    PmA11yNode n;
    if (value) *value = query(id(v), n) ? n.value : 0;
    if (text) *text = nullptr;
}
// No range when the node is gone. The bridge owns the new AtkRange.
AtkRange* valueRange(AtkValue* v) {
    PmA11yNode n;
    if (!query(id(v), n)) return nullptr;
    return atk_range_new(n.minimum, n.maximum, nullptr);
}
gdouble valueStep(AtkValue*) { return 1; }
// Same truncation as valueSetCurrent; the host's result is dropped, since this ATK function
// returns nothing.
void valueSet(AtkValue* v, gdouble to) { host().set_value(host().context, id(v), static_cast<int32_t>(to)); }

// ---- selection: a list's selected items

std::vector<PmA11yId> selected(AtkSelection* s) {
    // Indices here count selected children only, as ref_selection and get_selection_count expect.
    // add_selection and is_child_selected count all children.
    std::vector<PmA11yId> out;
    for (PmA11yId c : children(id(s))) {
        PmA11yNode n;
        if (query(c, n) && (n.states & PM_A11Y_SELECTED)) out.push_back(c);
    }
    return out;
}

// As a click on the item: queued.
gboolean selectionAdd(AtkSelection* s, gint i) {
    // i counts every child; action 0 on that item acts like a click.
    const std::vector<PmA11yId> c = children(id(s));
    if (i < 0 || static_cast<size_t>(i) >= c.size()) return FALSE;
    return host().act(host().context, c[static_cast<size_t>(i)], 0) ? TRUE : FALSE;
}
gboolean selectionClear(AtkSelection*) { return FALSE; }  // a list box keeps one item selected
// ATK's ref_ functions return a new reference, hence g_object_ref.
AtkObject* selectionRef(AtkSelection* s, gint i) {
    const std::vector<PmA11yId> c = selected(s);
    if (i < 0 || static_cast<size_t>(i) >= c.size()) return nullptr;
    AtkObject* o = objectFor(c[static_cast<size_t>(i)]);
    return o ? static_cast<AtkObject*>(g_object_ref(o)) : nullptr;
}
gint selectionCount(AtkSelection* s) { return static_cast<gint>(selected(s).size()); }
// i is an index among all children, not among the selected ones.
gboolean selectionIsSelected(AtkSelection* s, gint i) {
    const std::vector<PmA11yId> c = children(id(s));
    PmA11yNode n;
    return i >= 0 && static_cast<size_t>(i) < c.size() && query(c[static_cast<size_t>(i)], n) &&
                   (n.states & PM_A11Y_SELECTED)
               ? TRUE
               : FALSE;
}

}  // namespace

// Only these five text functions are set; the other entries in the table are left as they were.
void initText(AtkTextIface* iface) {
    iface->get_text = textGet;
    iface->get_character_count = textCount;
    iface->get_caret_offset = textCaret;
    iface->get_character_at_offset = textCharAt;
    iface->get_string_at_offset = textStringAt;
}

void initHypertext(AtkHypertextIface* iface) {
    iface->get_link = hypertextLink;
    iface->get_n_links = hypertextLinks;
    iface->get_link_index = hypertextLinkIndex;
}

// The deprecated number-based functions sit inside the deprecation guards; the range-based ones
// below serve newer clients.
void initValue(AtkValueIface* iface) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    iface->get_current_value = valueCurrent;
    iface->get_maximum_value = valueMaximum;
    iface->get_minimum_value = valueMinimum;
    iface->set_current_value = valueSetCurrent;
    iface->get_minimum_increment = valueIncrement;
    G_GNUC_END_IGNORE_DEPRECATIONS
    iface->get_value_and_text = valueAndText;
    iface->get_range = valueRange;
    iface->get_increment = valueStep;
    iface->set_value = valueSet;
}

void initSelection(AtkSelectionIface* iface) {
    iface->add_selection = selectionAdd;
    iface->clear_selection = selectionClear;
    iface->ref_selection = selectionRef;
    iface->get_selection_count = selectionCount;
    iface->is_child_selected = selectionIsSelected;
}

// Called from sync after the children pass. Entries are erased while iterating, using the iterator
// that erase returns. The unref drops only this map's reference.
void dropGoneLinks() {
    for (auto it = gLinks.begin(); it != gLinks.end();) {
        PmA11yNode n;
        if (query(it->first, n)) {
            ++it;
            continue;
        }
        g_object_unref(it->second);
        it = gLinks.erase(it);
    }
}

}  // namespace pm::atk

using namespace pm::atk;

static void pm_link_init(PmLink* l) { l->id = 0; }
static void pm_link_class_init(PmLinkClass* klass) {
    AtkHyperlinkClass* c = ATK_HYPERLINK_CLASS(klass);
    c->get_uri = linkUri;
    c->get_object = linkObject;
    c->get_end_index = linkEnd;
    c->get_start_index = linkStart;
    c->is_valid = linkValid;
    c->get_n_anchors = linkAnchors;
}
