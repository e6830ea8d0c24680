// Tree, geometry and font rules shared by every report object.
#include "report/TfrxComponent.h"

#include "platform/Exception.h"
#include "report/TfrxPage.h"
#include "report/TfrxReport.h"

#include <algorithm>

namespace cf {

// Every change to the component's own font reaches OnOwnFontChange through this hook.
TfrxComponent::TfrxComponent() {
    m_font.OnChange = [this] { OnOwnFontChange(); };
}

// The hook captures this, so it is cleared before the members are destroyed.
TfrxComponent::~TfrxComponent() {
    m_font.OnChange = nullptr;
}

// Only owned children are listed, so lent objects are left out of stored designs.
std::vector<TPersistentObject*> TfrxComponent::DesignChildren() const {
    std::vector<TPersistentObject*> out;
    for (const auto& c : m_owned) out.push_back(c.get());
    return out;
}

void TfrxComponent::AddDesignChild(std::unique_ptr<TPersistentObject> child) {
    auto* component = dynamic_cast<TfrxComponent*>(child.get());
    if (!component) TPersistentObject::AddDesignChild(std::move(child));
    child.release();
    AddChild(std::unique_ptr<TfrxComponent>(component));
}

// Strips a leading Tfrx and the first View found anywhere: TfrxMemoView gives Memo, and TfrxBand
// gives Band.
std::string TfrxComponent::BaseName() const {
    std::string name = ClassName();
    if (name.rfind("Tfrx", 0) == 0) name.erase(0, 4);
    if (auto pos = name.find("View"); pos != std::string::npos) name.erase(pos, 4);
    return name;
}

void TfrxComponent::SetBounds(Extended left, Extended top, Extended width, Extended height) {
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

// A page is the root of positions: the report's own design-time position does not count.
Extended TfrxComponent::AbsLeft() const {
    // Adds left offsets up the parent chain. The sum stops at a page, which contributes its own
    // left, or at the root.
    if (!m_parent || dynamic_cast<const TfrxPage*>(this)) return m_left;
    return m_left + m_parent->AbsLeft();
}

Extended TfrxComponent::AbsTop() const {
    if (!m_parent || dynamic_cast<const TfrxPage*>(this)) return m_top;
    return m_top + m_parent->AbsTop();
}

// Works like AbsLeft, but a page counts as pageLeft. A memo at 10 on a band at 5 gives
// AbsLeftOn(20) = 10 + 5 + 20 = 35. With no page above, the sum runs to the root.
Extended TfrxComponent::AbsLeftOn(Extended pageLeft) const {
    if (dynamic_cast<const TfrxPage*>(this)) return pageLeft;
    if (!m_parent) return m_left;
    return m_left + m_parent->AbsLeftOn(pageLeft);
}

Extended TfrxComponent::AbsTopOn(Extended pageTop) const {
    if (dynamic_cast<const TfrxPage*>(this)) return pageTop;
    if (!m_parent) return m_top;
    return m_top + m_parent->AbsTopOn(pageTop);
}

void TfrxComponent::SetFont(const TFont& font) {
    m_font = font; // fires OnOwnFontChange
    m_parentFont = false;
}

void TfrxComponent::SetParentFont(bool v) {
    // The flag is set first because ApplyParentFont does nothing while it is false.
    m_parentFont = v;
    if (v) ApplyParentFont();
}

void TfrxComponent::ApplyParentFont() {
    if (!m_parentFont || !m_parent) return;
    // The flag tells OnOwnFontChange, which the assignment fires, that this copy comes from the
    // parent, so m_parentFont stays set.
    m_applyingParentFont = true;
    m_font = m_parent->Font();
    m_applyingParentFont = false;
    FontChanged();
}

void TfrxComponent::OnOwnFontChange() {
    // A direct font change ends inheritance. In both cases, children that inherit are brought up
    // to date.
    if (!m_applyingParentFont) m_parentFont = false;
    FontChanged();
}

void TfrxComponent::FontChanged() {
    // Each inheriting child copies this font and passes it on to its own inheriting children, so
    // one change runs down the tree.
    for (TfrxComponent* child : m_objects)
        if (child->m_parentFont) child->ApplyParentFont();
}

TfrxComponent* TfrxComponent::AddChild(std::unique_ptr<TfrxComponent> child) {
    TfrxComponent* raw = child.get();
    // A component that is already linked to a parent is refused rather than owned twice.
    if (raw->m_parent) throw Exception("Object " + raw->Name + " already has a parent");
    raw->m_parent = this;
    m_objects.push_back(raw);
    m_owned.push_back(std::move(child));
    // The parent is linked first, so an inheriting child takes the new parent's font at once.
    raw->ApplyParentFont();
    return raw;
}

// Finds only owned children. A lent or unknown object gives nullptr and changes nothing.
std::unique_ptr<TfrxComponent> TfrxComponent::TakeChild(TfrxComponent* child) {
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [child](const auto& p) { return p.get() == child; });
    if (it == m_owned.end()) return nullptr;
    std::unique_ptr<TfrxComponent> out = std::move(*it);
    m_owned.erase(it);
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), child), m_objects.end());
    out->m_parent = nullptr;
    return out;
}

void TfrxComponent::SetParent(TfrxComponent* parent) {
    if (parent == m_parent) return;
    if (!parent) throw Exception("Object " + Name + " cannot be left without a parent");
    std::unique_ptr<TfrxComponent> self;
    if (m_parent) self = m_parent->TakeChild(this);
    // A lent object, or one without a parent, has no owner to take it from, so it cannot be moved.
    if (!self) throw Exception("Object " + Name + " cannot change its parent: it has no owner");
    parent->AddChild(std::move(self));
}

// Lent objects are only unlinked, while clearing the owned list destroys the owned children.
void TfrxComponent::DestroyChildren() {
    ReturnLentObjects();
    m_objects.clear();
    m_owned.clear();
}

// A lent object joins m_objects, so AllObjects and FindObject see it. It stays owned elsewhere and
// keeps its own parent.
void TfrxComponent::LendObject(TfrxComponent* object) {
    m_objects.push_back(object);
    m_lent.push_back(object);
}

void TfrxComponent::ReturnLentObjects() {
    for (TfrxComponent* o : m_lent)
        m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), o), m_objects.end());
    m_lent.clear();
}

TfrxPage* TfrxComponent::Page() const {
    // The walk starts at this object, so a page returns itself.
    for (const TfrxComponent* c = this; c; c = c->m_parent)
        if (auto* page = dynamic_cast<const TfrxPage*>(c)) return const_cast<TfrxPage*>(page);
    return nullptr;
}

TfrxReport* TfrxComponent::Report() const {
    for (const TfrxComponent* c = this; c; c = c->m_parent)
        if (auto* report = dynamic_cast<const TfrxReport*>(c))
            return const_cast<TfrxReport*>(report);
    return nullptr;
}

// Depth-first: each child is followed by everything below it. This object is excluded, while lent
// objects and their children are included.
std::vector<TfrxComponent*> TfrxComponent::AllObjects() const {
    std::vector<TfrxComponent*> out;
    for (TfrxComponent* child : m_objects) {
        out.push_back(child);
        auto below = child->AllObjects();
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Returns the first match in AllObjects order. The whole list is built again on each call.
TfrxComponent* TfrxComponent::FindObject(const std::string& name) const {
    for (TfrxComponent* c : AllObjects())
        if (c->Name == name) return c;
    return nullptr;
}

void TfrxComponent::Clear() { DestroyChildren(); }

} // namespace cf
