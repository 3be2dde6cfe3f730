/*
 * Maps the host's tree of PmA11yId nodes to ATK objects. objectFor makes one GObject per id, of a
 * subtype chosen by role and states so that it carries the right interfaces, and records it in
 * gKnown with the states, value, caret and content last reported. The AtkObject callbacks query
 * the host on every call. sync compares the host tree with gKnown and emits ATK signals for
 * windows that appear or go, state, value, text, name and description changes, children,
 * activation and focus; entries whose node no longer answers are released. setHost must run before
 * any query, and installUtil makes application() the root.
 */
#include "backends/atk/atk_objects.h"

#include "backends/atk/atk_content.h"
#include "backends/atk/atk_keys.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace pm::atk {

namespace {

// A copy of the host's function table; query, text and children call through it. It is zeroed
// until setHost.
PmA11yHost gHost{};
std::string gAppName;
// Made once by application() and never released.
AtkObject* gApplication = nullptr;

// What was last said of a node.
struct Known {
    // The reference from g_object_new belongs to this entry; sync releases it when the node stops
    // answering.
    AtkObject* object = nullptr;
    // The FOCUSED bit here is set and cleared only by sync's focus step, not copied from the host.
    uint32_t states = 0;
    std::string name;
    std::string description;  // kept once asked for; a change is said
    // Description changes are reported only once the bridge has asked for the description.
    bool descriptionAsked = false;
    // Stays false until the first sync pass, which records the children without emitting anything.
    bool childrenAsked = false;
    std::vector<PmA11yId> children;
    int32_t role = 0, value = 0, caret = -1;
    std::string content;  // entry fields and the help page: what was last said
};
// Ordered by id; every id ever handed out by objectFor has an entry until its node is gone.
std::map<PmA11yId, Known> gKnown;
// The children of id 0 as of the last sync.
std::vector<PmA11yId> gTopLevels;
// 0 means none; announceAgain resets this and gActive so that the next sync announces both again.
PmA11yId gFocus = 0;
PmA11yId gActive = 0;

}  // namespace

// ---- the node object ---------------------------------------------------

struct PmNode {
    // Base first, since objects are cast with reinterpret_cast to PmNode.
    AtkObject parent;
    // 0 until objectFor sets it before atk_object_initialize.
    PmA11yId id;
};
struct PmNodeClass {
    AtkObjectClass parent;
};

struct PmApp {
    AtkObject parent;
};
struct PmAppClass {
    AtkObjectClass parent;
};

}  // namespace pm::atk

using pm::atk::PmNode;
using pm::atk::PmNodeClass;
using pm::atk::PmApp;
using pm::atk::PmAppClass;

extern "C" {
// Declared ahead because the G_DEFINE_TYPE_WITH_CODE macros below refer to them.
static void pm_node_component_init(AtkComponentIface* iface);
static void pm_node_action_init(AtkActionIface* iface);
// Adds no functions; it only makes ATK_IS_WINDOW true, which sync checks before emitting create
// and activate.
static void pm_node_window_init(AtkWindowIface*) {}
}

// The application object: the root, whose children are the host's id 0 children.
G_DEFINE_TYPE(PmApp, pm_app, ATK_TYPE_OBJECT)
G_DEFINE_TYPE_WITH_CODE(PmNode, pm_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, pm_node_component_init)
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, pm_node_action_init))

// Kinds of node that add interfaces to the plain one and nothing else: their
// structs and (empty) initialisers; G_DEFINE_TYPE_WITH_CODE names the
// interfaces.
#define PM_NODE_SUBTYPE(TypeName, type_name)                 \
    struct TypeName {                                        \
        PmNode parent;                                       \
    };                                                       \
    struct TypeName##Class {                                 \
        PmNodeClass parent;                                  \
    };                                                       \
    static void type_name##_init(TypeName*) {}               \
    static void type_name##_class_init(TypeName##Class*) {}

// Nodes that show text.
PM_NODE_SUBTYPE(PmTextNode, pm_text_node)
G_DEFINE_TYPE_WITH_CODE(PmTextNode, pm_text_node, pm_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, pm::atk::initText))
// The help page: text with links.
PM_NODE_SUBTYPE(PmPageNode, pm_page_node)
G_DEFINE_TYPE_WITH_CODE(PmPageNode, pm_page_node, pm_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_TEXT, pm::atk::initText)
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_HYPERTEXT, pm::atk::initHypertext))
PM_NODE_SUBTYPE(PmValueNode, pm_value_node)
G_DEFINE_TYPE_WITH_CODE(PmValueNode, pm_value_node, pm_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, pm::atk::initValue))
PM_NODE_SUBTYPE(PmListNode, pm_list_node)
G_DEFINE_TYPE_WITH_CODE(PmListNode, pm_list_node, pm_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_SELECTION, pm::atk::initSelection))
// Top-level windows.
PM_NODE_SUBTYPE(PmWindowNode, pm_window_node)
G_DEFINE_TYPE_WITH_CODE(PmWindowNode, pm_window_node, pm_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, pm_node_window_init))

namespace pm::atk {

namespace {

// The type check makes the application and foreign objects yield 0, which children() and objectFor
// treat as the application.
PmA11yId nodeId(AtkObject* o) { return G_TYPE_CHECK_INSTANCE_TYPE(o, pm_node_get_type()) ? reinterpret_cast<PmNode*>(o)->id : 0; }

// ---- the application

gint appChildren(AtkObject*) {
    // Top-level windows are the host's children of id 0.
    return static_cast<gint>(children(0).size());
}

// ref_child must return a new reference. An index out of range, or a child the host no longer
// answers for, gives nullptr.
AtkObject* appRefChild(AtkObject*, gint i) {
    const std::vector<PmA11yId> c = children(0);
    if (i < 0 || static_cast<size_t>(i) >= c.size()) return nullptr;
    AtkObject* o = objectFor(c[static_cast<size_t>(i)]);
    return o ? static_cast<AtkObject*>(g_object_ref(o)) : nullptr;
}

// Valid until setHost replaces gAppName.
const gchar* appName(AtkObject*) { return gAppName.c_str(); }

// ---- nodes

AtkObject* nodeParent(AtkObject* o) {
    // A parent of 0 maps to the application through objectFor; a node that is gone has no parent.
    PmA11yNode n;
    if (!query(nodeId(o), n)) return nullptr;
    return objectFor(n.parent);
}

gint nodeChildren(AtkObject* o) { return static_cast<gint>(children(nodeId(o)).size()); }

AtkObject* nodeRefChild(AtkObject* o, gint i) {
    const std::vector<PmA11yId> c = children(nodeId(o));
    if (i < 0 || static_cast<size_t>(i) >= c.size()) return nullptr;
    AtkObject* child = objectFor(c[static_cast<size_t>(i)]);
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

// The position of the id among its parent's current children, or -1 if the node is gone or not
// listed there.
gint nodeIndex(AtkObject* o) {
    PmA11yNode n;
    const PmA11yId id = nodeId(o);
    if (!query(id, n)) return -1;
    const std::vector<PmA11yId> c = children(n.parent);
    const auto it = std::find(c.begin(), c.end(), id);
    return it == c.end() ? -1 : static_cast<gint>(it - c.begin());
}

// Names live as long as the node's Known entry (the bridge copies them at once).
const gchar* nodeName(AtkObject* o) {
    // Only objects made by objectFor have an entry. Storing the name here also arms sync's name
    // check, which stays quiet while k.name is empty.
    const PmA11yId id = nodeId(o);
    auto it = gKnown.find(id);
    if (it == gKnown.end()) return nullptr;
    it->second.name = text(id, PM_A11Y_TEXT_NAME);
    return it->second.name.c_str();
}

const gchar* nodeDescription(AtkObject* o) {
    const PmA11yId id = nodeId(o);
    auto it = gKnown.find(id);
    if (it == gKnown.end()) return nullptr;
    it->second.description = text(id, PM_A11Y_TEXT_DESCRIPTION);
    it->second.descriptionAsked = true;
    // An empty description is reported as none.
    return it->second.description.empty() ? nullptr : it->second.description.c_str();
}

AtkRole nodeRole(AtkObject* o) {
    PmA11yNode n;
    return query(nodeId(o), n) ? roleOf(n.role) : ATK_ROLE_INVALID;
}

AtkStateSet* nodeStates(AtkObject* o) {
    AtkStateSet* set = atk_state_set_new();
    PmA11yNode n;
    // A node the host no longer knows reports only DEFUNCT.
    if (!query(nodeId(o), n)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    // PM_A11Y_ENABLED appears twice, so it sets both ENABLED and SENSITIVE.
    static const std::pair<uint32_t, AtkStateType> map[] = {
        {PM_A11Y_VISIBLE, ATK_STATE_VISIBLE},     {PM_A11Y_SHOWING, ATK_STATE_SHOWING},
        {PM_A11Y_ENABLED, ATK_STATE_ENABLED},     {PM_A11Y_ENABLED, ATK_STATE_SENSITIVE},
        {PM_A11Y_FOCUSABLE, ATK_STATE_FOCUSABLE}, {PM_A11Y_FOCUSED, ATK_STATE_FOCUSED},
        {PM_A11Y_ACTIVE, ATK_STATE_ACTIVE},       {PM_A11Y_CHECKABLE, ATK_STATE_CHECKABLE},
        {PM_A11Y_CHECKED, ATK_STATE_CHECKED},     {PM_A11Y_DEFAULT, ATK_STATE_DEFAULT},
        {PM_A11Y_SELECTABLE, ATK_STATE_SELECTABLE}, {PM_A11Y_SELECTED, ATK_STATE_SELECTED},
        {PM_A11Y_EDITABLE, ATK_STATE_EDITABLE},   {PM_A11Y_MODAL, ATK_STATE_MODAL},
        {PM_A11Y_MULTI_LINE, ATK_STATE_MULTI_LINE}, {PM_A11Y_SINGLE_LINE, ATK_STATE_SINGLE_LINE},
        {PM_A11Y_RESIZABLE, ATK_STATE_RESIZABLE}, {PM_A11Y_HAS_POPUP, ATK_STATE_HAS_POPUP},
        {PM_A11Y_HORIZONTAL, ATK_STATE_HORIZONTAL}, {PM_A11Y_VERTICAL, ATK_STATE_VERTICAL},
    };
    for (const auto& [bit, state] : map)
        if (n.states & bit) atk_state_set_add_state(set, state);
    // What was last said to have the focus (a menu item in menu mode too).
    if (gFocus && gFocus == nodeId(o)) {
        atk_state_set_add_state(set, ATK_STATE_FOCUSABLE);
        atk_state_set_add_state(set, ATK_STATE_FOCUSED);
    }
    return set;
}

AtkRelationSet* nodeRelations(AtkObject* o) {
    AtkRelationSet* set = atk_relation_set_new();
    PmA11yNode n;
    if (!query(nodeId(o), n)) return set;
    // Ids of 0 and ids that no longer answer are skipped; an empty group adds no relation. The set
    // takes its own reference, hence the unref.
    auto add = [&](const std::vector<PmA11yId>& ids, AtkRelationType type) {
        std::vector<AtkObject*> targets;
        for (PmA11yId target : ids)
            if (AtkObject* t = target ? objectFor(target) : nullptr) targets.push_back(t);
        if (targets.empty()) return;
        AtkRelation* r = atk_relation_new(targets.data(), static_cast<gint>(targets.size()), type);
        atk_relation_set_add(set, r);
        g_object_unref(r);
    };
    // A label L with label_for F, next to a sibling G whose labelled_by is L, gives LABEL_FOR [F,
    // G]. F is not added twice.
    if (n.label_for) {
        // What it names, and the siblings that say it is their label too
        // (the further lines of a field).
        const PmA11yId self = nodeId(o);
        std::vector<PmA11yId> named{n.label_for};
        for (PmA11yId sibling : children(n.parent)) {
            PmA11yNode s;
            if (sibling != n.label_for && query(sibling, s) && s.labelled_by == self) named.push_back(sibling);
        }
        add(named, ATK_RELATION_LABEL_FOR);
    }
    // A labelled_by of 0 leaves the group empty, so no relation is added.
    add({n.labelled_by}, ATK_RELATION_LABELLED_BY);
    return set;
}

// ---- component

void nodeExtents(AtkComponent* c, gint* x, gint* y, gint* w, gint* h, AtkCoordType type) {
    PmA11yNode n;
    *x = *y = *w = *h = 0;
    PmA11yId id = nodeId(ATK_OBJECT(c));
    if (!query(id, n)) return;
    *x = n.x;
    *y = n.y;
    *w = n.width;
    *h = n.height;
    // The loop climbs while the parent is nonzero and answers, so up ends as the outermost
    // ancestor. A node at (120,80) in a window at (100,50) gives (20,30). A top-level node keeps
    // its own position.
    if (type == ATK_XY_WINDOW) {
        // Relative to the top-level window that holds it.
        PmA11yNode up = n;
        PmA11yId at = id;
        while (up.parent && query(up.parent, up)) at = up.parent;
        if (at != id) {
            *x -= up.x;
            *y -= up.y;
        }
    }
}

// Moved from the program's loop once this call has returned, as an action:
// a window that takes the focus may run a loop of its own.
gboolean nodeGrabFocus(AtkComponent* c) {
    PmA11yNode n;
    const PmA11yId id = nodeId(ATK_OBJECT(c));
    // Only enabled nodes take focus. TRUE means the request was queued, not that the focus has
    // moved.
    if (!query(id, n) || !(n.states & PM_A11Y_ENABLED)) return FALSE;
    // The id is copied to the heap for the one-shot idle source, and g_free releases it when that
    // source is removed.
    auto* later = g_new(PmA11yId, 1);
    *later = id;
    // At the bus's own priority: before any action asked for after it.
    g_idle_add_full(G_PRIORITY_DEFAULT, [](gpointer data) -> gboolean {
        host().focus(host().context, *static_cast<PmA11yId*>(data));
        return G_SOURCE_REMOVE;
    }, later, g_free);
    return TRUE;
}

// ---- action

gint nodeActions(AtkAction* a) {
    PmA11yNode n;
    return query(nodeId(ATK_OBJECT(a)), n) ? n.action_count : 0;
}

// Queued by the program, as a click; never run here, where a modal loop
// would hold the screen reader's call.
gboolean nodeDoAction(AtkAction* a, gint i) { return host().act(host().context, nodeId(ATK_OBJECT(a)), i) ? TRUE : FALSE; }

// Strings handed out for the bridge to copy, kept per object and kind.
const gchar* keep(AtkObject* o, const char* key, std::string value) {
    g_object_set_data_full(G_OBJECT(o), key, g_strdup(value.c_str()), g_free);
    return static_cast<const gchar*>(g_object_get_data(G_OBJECT(o), key));
}

const gchar* nodeActionName(AtkAction* a, gint i) {
    return keep(ATK_OBJECT(a), "pm-action-name", text(nodeId(ATK_OBJECT(a)), PM_A11Y_TEXT_ACTION, i));
}

// "mnemonic;sequence;shortcut": the accelerator a menu item shows.
const gchar* nodeKeybinding(AtkAction* a, gint i) {
    // Only action 0 has a binding. The mnemonic and sequence fields are empty, so a shortcut
    // "Ctrl+S" becomes ";;Ctrl+S".
    if (i != 0) return nullptr;
    const std::string shortcut = text(nodeId(ATK_OBJECT(a)), PM_A11Y_TEXT_SHORTCUT);
    return keep(ATK_OBJECT(a), "pm-keybinding", ";;" + shortcut);
}

}  // namespace

// ---- public

const PmA11yHost& host() { return gHost; }

// The table is copied by value; a null name becomes empty.
void setHost(const PmA11yHost& h, const char* applicationName) {
    gHost = h;
    gAppName = applicationName ? applicationName : "";
}

// Created on first use and then reused for the life of the process.
AtkObject* application() {
    if (!gApplication) {
        gApplication = ATK_OBJECT(g_object_new(pm_app_get_type(), nullptr));
        atk_object_initialize(gApplication, nullptr);
        atk_object_set_role(gApplication, ATK_ROLE_APPLICATION);
    }
    return gApplication;
}

// Id 0 (the application) never has a node. The host reports a found node by returning 1.
bool query(PmA11yId id, PmA11yNode& node) {
    if (!id) return false;
    return gHost.node && gHost.node(gHost.context, id, &node) == 1;
}

// Tries a 512-byte buffer first; the host returns the full length. A 700-byte text gets a second
// call with 701 bytes, leaving room for the terminator, and is then trimmed to 700.
std::string text(PmA11yId id, PmA11yTextKind kind, int index) {
    if (!gHost.text) return {};
    char buf[512];
    const size_t n = gHost.text(gHost.context, id, kind, index, buf, sizeof buf);
    if (n < sizeof buf) return std::string(buf, n);
    std::string big(n + 1, '\0');
    gHost.text(gHost.context, id, kind, index, big.data(), big.size());
    big.resize(n);
    return big;
}

// Asks with 64 slots; when the host reports more, it asks again with that many. The final min
// keeps the count within the buffer if the list grew between the two calls.
std::vector<PmA11yId> children(PmA11yId id) {
    std::vector<PmA11yId> out(64);
    size_t n = gHost.children(gHost.context, id, out.data(), out.size());
    if (n > out.size()) {
        out.resize(n);
        n = gHost.children(gHost.context, id, out.data(), out.size());
    }
    out.resize(std::min(n, out.size()));
    return out;
}

PmA11yId idOf(AtkObject* object) { return nodeId(object); }

// Id 0 is the application. A known id returns its cached object, whose type was fixed when it was
// made. Otherwise the WINDOW state wins over the role; then a document becomes a page node, a
// scroll bar a value node, a list a list node, and text-bearing roles text nodes.
AtkObject* objectFor(PmA11yId id) {
    if (!id) return application();
    if (auto it = gKnown.find(id); it != gKnown.end()) return it->second.object;
    PmA11yNode n;
    if (!query(id, n)) return nullptr;
    GType type = pm_node_get_type();
    if (n.states & PM_A11Y_WINDOW) type = pm_window_node_get_type();
    else if (n.role == PM_A11Y_ROLE_DOCUMENT) type = pm_page_node_get_type();
    else if (n.role == PM_A11Y_ROLE_SCROLL_BAR) type = pm_value_node_get_type();
    else if (n.role == PM_A11Y_ROLE_LIST) type = pm_list_node_get_type();
    else if (n.role == PM_A11Y_ROLE_LABEL || n.role == PM_A11Y_ROLE_ENTRY || n.role == PM_A11Y_ROLE_LIST_ITEM ||
             n.role == PM_A11Y_ROLE_TITLE_BAR || n.role == PM_A11Y_ROLE_LINK)
        type = pm_text_node_get_type();
    AtkObject* o = ATK_OBJECT(g_object_new(type, nullptr));
    reinterpret_cast<PmNode*>(o)->id = id;
    atk_object_initialize(o, nullptr);
    // Records the starting values, so the first sync does not report them as changes.
    Known& k = gKnown[id];
    k.object = o;
    k.states = n.states;
    k.role = n.role;
    k.value = n.value;
    k.caret = n.caret;
    // Content is kept only for entries and documents, the roles sync compares text for.
    if (n.role == PM_A11Y_ROLE_ENTRY || n.role == PM_A11Y_ROLE_DOCUMENT) k.content = text(id, PM_A11Y_TEXT_CONTENT);
    return o;
}

// Title bars and labels both become LABEL, group boxes become PANEL, and any unlisted role becomes
// UNKNOWN.
AtkRole roleOf(int32_t r) {
    switch (r) {
        case PM_A11Y_ROLE_FRAME: return ATK_ROLE_FRAME;
        case PM_A11Y_ROLE_DIALOG: return ATK_ROLE_DIALOG;
        case PM_A11Y_ROLE_ALERT: return ATK_ROLE_ALERT;
        case PM_A11Y_ROLE_TITLE_BAR: return ATK_ROLE_LABEL;
        case PM_A11Y_ROLE_PANEL: return ATK_ROLE_PANEL;
        case PM_A11Y_ROLE_MENU_BAR: return ATK_ROLE_MENU_BAR;
        case PM_A11Y_ROLE_MENU: return ATK_ROLE_MENU;
        case PM_A11Y_ROLE_MENU_ITEM: return ATK_ROLE_MENU_ITEM;
        case PM_A11Y_ROLE_CHECK_MENU_ITEM: return ATK_ROLE_CHECK_MENU_ITEM;
        case PM_A11Y_ROLE_SEPARATOR: return ATK_ROLE_SEPARATOR;
        case PM_A11Y_ROLE_PUSH_BUTTON: return ATK_ROLE_PUSH_BUTTON;
        case PM_A11Y_ROLE_CHECK_BOX: return ATK_ROLE_CHECK_BOX;
        case PM_A11Y_ROLE_RADIO_BUTTON: return ATK_ROLE_RADIO_BUTTON;
        case PM_A11Y_ROLE_LABEL: return ATK_ROLE_LABEL;
        case PM_A11Y_ROLE_GROUP_BOX: return ATK_ROLE_PANEL;
        case PM_A11Y_ROLE_ENTRY: return ATK_ROLE_ENTRY;
        case PM_A11Y_ROLE_LIST: return ATK_ROLE_LIST;
        case PM_A11Y_ROLE_LIST_ITEM: return ATK_ROLE_LIST_ITEM;
        case PM_A11Y_ROLE_SCROLL_BAR: return ATK_ROLE_SCROLL_BAR;
        case PM_A11Y_ROLE_TOOL_BAR: return ATK_ROLE_TOOL_BAR;
        case PM_A11Y_ROLE_TOOLTIP: return ATK_ROLE_TOOL_TIP;
        case PM_A11Y_ROLE_DOCUMENT: return ATK_ROLE_DOCUMENT_TEXT;
        case PM_A11Y_ROLE_IMAGE: return ATK_ROLE_IMAGE;
        case PM_A11Y_ROLE_POPUP_MENU: return ATK_ROLE_POPUP_MENU;
        case PM_A11Y_ROLE_LINK: return ATK_ROLE_LINK;
        default: return ATK_ROLE_UNKNOWN;
    }
}

namespace {

AtkObject* utilRoot() { return application(); }


const gchar* utilToolkitName() { return "PM"; }
const gchar* utilToolkitVersion() { return "1.0"; }

// Removals use indices in before and additions indices in now. Before [A,B,C] and now [A,C,D] give
// remove at 1 (B), then add at 2 (D). A removed id with no gKnown entry is not reported.
void emitChildren(AtkObject* parent, const std::vector<PmA11yId>& before, const std::vector<PmA11yId>& now) {
    for (size_t i = 0; i < before.size(); ++i)
        if (std::find(now.begin(), now.end(), before[i]) == now.end())
            if (auto it = gKnown.find(before[i]); it != gKnown.end())
                g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), it->second.object);
    for (size_t i = 0; i < now.size(); ++i)
        if (std::find(before.begin(), before.end(), now[i]) == before.end())
            if (AtkObject* o = objectFor(now[i]))
                g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), o);
}

}  // namespace

void installUtil() {
    // The class reference is never dropped, so these function pointers stay in place.
    AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = utilRoot;
    util->get_toolkit_name = utilToolkitName;
    util->get_toolkit_version = utilToolkitVersion;
    installKeyListeners(util);
}


// With both cleared, the next sync sees the current active window and focus as new and announces
// them.
void announceAgain() {
    gActive = 0;
    gFocus = 0;
}

void sync() {
    // Nothing is done before setHost has given a node function.
    if (!gHost.node) return;
    // Windows that came and went.
    const std::vector<PmA11yId> tops = children(0);
    // Removed windows get destroy and then children-changed::remove; new ones get
    // children-changed::add, create if they are windows, and SHOWING.
    if (tops != gTopLevels) {
        for (PmA11yId id : gTopLevels)
            if (std::find(tops.begin(), tops.end(), id) == tops.end())
                if (auto it = gKnown.find(id); it != gKnown.end())
                    g_signal_emit_by_name(it->second.object, "destroy");
        emitChildren(application(), gTopLevels, tops);
        for (PmA11yId id : tops)
            if (std::find(gTopLevels.begin(), gTopLevels.end(), id) == gTopLevels.end())
                if (AtkObject* o = objectFor(id)) {
                    if (ATK_IS_WINDOW(o)) g_signal_emit_by_name(o, "create");
                    // Shown now (a screen reader speaks a tooltip as it shows).
                    atk_object_notify_state_change(o, ATK_STATE_SHOWING, TRUE);
                }
        gTopLevels = tops;
    }
    // States, names and children of every node said so far.
    for (auto it = gKnown.begin(); it != gKnown.end();) {
        Known& k = it->second;
        PmA11yNode n;
        // A node that no longer answers is marked DEFUNCT and its object and entry are released.
        if (!query(it->first, n)) {
            atk_object_notify_state_change(k.object, ATK_STATE_DEFUNCT, TRUE);
            g_object_unref(k.object);
            it = gKnown.erase(it);
            continue;
        }
        // FOCUSED is left out here; the focus step below handles it. Before 0b0101 and now 0b0110
        // give changed 0b0011.
        const uint32_t changed = (n.states ^ k.states) & ~static_cast<uint32_t>(PM_A11Y_FOCUSED);
        static const std::pair<uint32_t, AtkStateType> watched[] = {
            {PM_A11Y_SHOWING, ATK_STATE_SHOWING},   {PM_A11Y_VISIBLE, ATK_STATE_VISIBLE},
            {PM_A11Y_ENABLED, ATK_STATE_ENABLED},   {PM_A11Y_ENABLED, ATK_STATE_SENSITIVE},
            {PM_A11Y_CHECKED, ATK_STATE_CHECKED},   {PM_A11Y_SELECTED, ATK_STATE_SELECTED},
            {PM_A11Y_ACTIVE, ATK_STATE_ACTIVE},     {PM_A11Y_DEFAULT, ATK_STATE_DEFAULT},
        };
        for (const auto& [bit, state] : watched)
            if (changed & bit) atk_object_notify_state_change(k.object, state, (n.states & bit) != 0);
        // A list item's selection change also tells its parent list, if the list has an object.
        if ((changed & PM_A11Y_SELECTED) && n.role == PM_A11Y_ROLE_LIST_ITEM)
            if (auto list = gKnown.find(n.parent); list != gKnown.end())
                g_signal_emit_by_name(list->second.object, "selection-changed");
        // Values are tracked only for scroll bars.
        if (n.role == PM_A11Y_ROLE_SCROLL_BAR && n.value != k.value) {
            k.value = n.value;
            g_object_notify(G_OBJECT(k.object), "accessible-value");
        }
        if (n.role == PM_A11Y_ROLE_ENTRY || n.role == PM_A11Y_ROLE_DOCUMENT) {
            std::string now = text(it->first, PM_A11Y_TEXT_CONTENT);
            if (now != k.content) {
                // Any text change is reported as deleting everything and inserting everything,
                // counted in characters: "abc" to "abcd" sends delete 0,3 and insert 0,4.
                const gint before = static_cast<gint>(g_utf8_strlen(k.content.c_str(), -1));
                const gint after = static_cast<gint>(g_utf8_strlen(now.c_str(), -1));
                k.content = std::move(now);
                if (before) g_signal_emit_by_name(k.object, "text-changed::delete", 0, before);
                if (after) g_signal_emit_by_name(k.object, "text-changed::insert", 0, after);
            }
            if (n.caret != k.caret) {
                k.caret = n.caret;
                // A negative caret is stored but not announced.
                if (n.caret >= 0) g_signal_emit_by_name(k.object, "text-caret-moved", n.caret);
            }
        }
        // Takes the host's states but keeps the focus step's own FOCUSED bit.
        k.states = (n.states & ~static_cast<uint32_t>(PM_A11Y_FOCUSED)) | (k.states & PM_A11Y_FOCUSED);
        const std::string name = text(it->first, PM_A11Y_TEXT_NAME);
        // Reported only once a non-empty name has been stored, by nodeName or by an earlier change
        // here.
        if (!k.name.empty() && name != k.name) {
            k.name = name;
            g_object_notify(G_OBJECT(k.object), "accessible-name");
        }
        if (k.descriptionAsked) {
            std::string description = text(it->first, PM_A11Y_TEXT_DESCRIPTION);
            if (description != k.description) {
                k.description = std::move(description);
                g_object_notify(G_OBJECT(k.object), "accessible-description");
            }
        }
        ++it;
    }
    // Children of those whose children were asked for (a dialog's controls
    // made after it appeared, a list filled).
    for (auto& [id, k] : gKnown) {
        // Children are fetched for every known node on each sync, whether or not they have
        // changed.
        const std::vector<PmA11yId> now = children(id);
        if (k.childrenAsked && now != k.children) emitChildren(k.object, k.children, now);
        k.childrenAsked = true;
        k.children = now;
    }
    dropGoneLinks();
    // Activation and focus.
    PmA11yId active = 0;
    // If several windows are active, the last in the list wins.
    for (PmA11yId id : tops) {
        PmA11yNode n;
        if (query(id, n) && (n.states & PM_A11Y_ACTIVE)) active = id;
    }
    if (active != gActive) {
        if (auto it = gKnown.find(gActive); gActive && it != gKnown.end())
            g_signal_emit_by_name(it->second.object, "deactivate");
        // The old window is deactivated only if it still has an entry; activate goes only to
        // window objects.
        if (AtkObject* o = active ? objectFor(active) : nullptr; o && ATK_IS_WINDOW(o))
            g_signal_emit_by_name(o, "activate");
        gActive = active;
    }
    // The host's focused function is required by the module's start, so it is called without a
    // null check.
    const PmA11yId focus = gHost.focused(gHost.context);
    if (focus != gFocus) {
        if (auto it = gKnown.find(gFocus); gFocus && it != gKnown.end()) {
            it->second.states &= ~static_cast<uint32_t>(PM_A11Y_FOCUSED);
            atk_object_notify_state_change(it->second.object, ATK_STATE_FOCUSED, FALSE);
        }
        gFocus = focus;
        if (AtkObject* o = focus ? objectFor(focus) : nullptr) {
            // The entry exists, since objectFor has just found or made it.
            gKnown[focus].states |= PM_A11Y_FOCUSED;
            atk_object_notify_state_change(o, ATK_STATE_FOCUSED, TRUE);
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            atk_focus_tracker_notify(o);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
    }
}

}  // namespace pm::atk

// ---- GObject boilerplate -----------------------------------------------

using namespace pm::atk;

static void pm_app_init(PmApp*) {}
// The application answers children and name; its role is set in application().
static void pm_app_class_init(PmAppClass* klass) {
    AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
    c->get_n_children = appChildren;
    c->ref_child = appRefChild;
    c->get_name = appName;
}

static void pm_node_init(PmNode* n) { n->id = 0; }
// Every node subtype inherits these through pm_node.
static void pm_node_class_init(PmNodeClass* klass) {
    AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
    c->get_parent = nodeParent;
    c->get_n_children = nodeChildren;
    c->ref_child = nodeRefChild;
    c->get_index_in_parent = nodeIndex;
    c->get_name = nodeName;
    c->get_description = nodeDescription;
    c->get_role = nodeRole;
    c->ref_state_set = nodeStates;
    c->ref_relation_set = nodeRelations;
}

extern "C" {
// Every node gets the component interface: its extents and grab_focus.
static void pm_node_component_init(AtkComponentIface* iface) {
    iface->get_extents = nodeExtents;
    iface->grab_focus = nodeGrabFocus;
}
// Every node has the action interface; its action count comes from the host.
static void pm_node_action_init(AtkActionIface* iface) {
    iface->get_n_actions = nodeActions;
    iface->do_action = nodeDoAction;
    iface->get_name = nodeActionName;
    iface->get_keybinding = nodeKeybinding;
}
}
