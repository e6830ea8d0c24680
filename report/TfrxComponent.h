// Every object of a report tree: position, size, font, visibility and the children it owns.
#pragma once

#include "platform/Font.h"
#include "report/TPersistentObject.h"
#include "report/frxEnums.h"
#include "report/frxUnits.h"

#include <memory>
#include <string>
#include <vector>

namespace cf {

class TfrxPage;
class TfrxReport;

enum TfrxComponentStyleFlag : std::uint8_t { csContainer, csPreviewVisible, csDefaultDiff };
using TfrxComponentStyle = TSet<TfrxComponentStyleFlag>;

class TfrxComponent : public TPersistentObject {
public:
    TfrxComponent();
    ~TfrxComponent() override;
    TfrxComponent(const TfrxComponent&) = delete;
    TfrxComponent& operator=(const TfrxComponent&) = delete;

    const char* ClassName() const override { return "TfrxComponent"; }
    std::string ComponentName() const override { return Name; }
    void SetComponentName(const std::string& name) override { Name = name; }
    std::vector<TPersistentObject*> DesignChildren() const override;
    void AddDesignChild(std::unique_ptr<TPersistentObject> child) override;

    // The class name without "Tfrx" and without "View": "Memo" for TfrxMemoView.
    std::string BaseName() const;

    std::string Name;
    TfrxRestrictions Restrictions;
    TfrxComponentStyle ComponentStyle{csPreviewVisible};
    // Alias of this object in the prepared-page store; set while a report runs.
    std::string Alias;

    Extended Left() const { return m_left; }
    Extended Top() const { return m_top; }
    Extended Width() const { return m_width; }
    Extended Height() const { return m_height; }
    virtual void SetLeft(Extended v) { m_left = v; }
    virtual void SetTop(Extended v) { m_top = v; }
    virtual void SetWidth(Extended v) { m_width = v; }
    virtual void SetHeight(Extended v) { m_height = v; }
    void SetBounds(Extended left, Extended top, Extended width, Extended height);

    Extended AbsLeft() const;
    Extended AbsTop() const;
    // The same with the page's origin at (pageLeft, pageTop) instead of the page's own position:
    // where a drawing that puts the page on paper finds the object.
    Extended AbsLeftOn(Extended pageLeft) const;
    Extended AbsTopOn(Extended pageTop) const;

    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool v) { m_visible = v; }

    // The font; changing it through this reference turns ParentFont off.
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    virtual void SetFont(const TFont& font);
    bool ParentFont() const { return m_parentFont; }
    virtual void SetParentFont(bool v);

    // Children in order. The list may also hold objects lent by their owner (see LendObject).
    const std::vector<TfrxComponent*>& Objects() const { return m_objects; }
    TfrxComponent* Parent() const { return m_parent; }
    // Moves the object, with its ownership, to the end of the new parent's children.
    virtual void SetParent(TfrxComponent* parent);

    template <class T> T* CreateChild() {
        auto child = std::make_unique<T>();
        T* raw = child.get();
        AddChild(std::move(child));
        return raw;
    }
    TfrxComponent* AddChild(std::unique_ptr<TfrxComponent> child);
    std::unique_ptr<TfrxComponent> TakeChild(TfrxComponent* child);
    void DestroyChildren();

    // Puts an object that another component owns into this object's list without taking it.
    void LendObject(TfrxComponent* object);
    void ReturnLentObjects();

    // The nearest ancestor (or this object) that is a page / a report; null when there is none.
    TfrxPage* Page() const;
    TfrxReport* Report() const;
    // All objects below this one, depth first, parents before children.
    std::vector<TfrxComponent*> AllObjects() const;
    // The first object below this one with that name; null when there is none.
    TfrxComponent* FindObject(const std::string& name) const;

    virtual void FontChanged();
    virtual void BeforeStartReport() {}
    virtual void Clear();

protected:
    // Copies the parent's font when ParentFont is on.
    void ApplyParentFont();

private:
    void OnOwnFontChange();

    Extended m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    bool m_parentFont = true;
    bool m_applyingParentFont = false;
    TFont m_font;
    TfrxComponent* m_parent = nullptr;
    std::vector<TfrxComponent*> m_objects;
    std::vector<std::unique_ptr<TfrxComponent>> m_owned;
    std::vector<TfrxComponent*> m_lent;
};

} // namespace cf
