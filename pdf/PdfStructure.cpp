// The logical structure of a tagged document and its parent tree.
#include "pdf/PdfStructure.h"

#include "pdf/PdfDocumentWriter.h"
#include "pdf/PdfFormat.h"

namespace cf {

// Each line start sets space, so lines join with one space. A space is added only before a visible
// character and only after some text, so there is none at either end. With tags, {"  a  b",
// "<b>c</b>"} gives "a b c". A tag left open at a line's end also swallows the start of the next
// line.
std::u16string PdfTextOnOneLine(const std::vector<std::u16string>& lines, bool tags) {
    std::u16string out;
    bool space = false, inTag = false;
    for (const std::u16string& line : lines) {
        space = true;
        for (char16_t c : line) {
            if (tags && c == u'<') inTag = true;
            if (inTag) {
                inTag = c != u'>';
                continue;
            }
            if (c == u' ' || c == u'\t' || c == 0xA0) {
                space = true;
                continue;
            }
            if (space && !out.empty()) out += u' ';
            space = false;
            out += c;
        }
    }
    return out;
}

// Element 0 is the Document, whose parent is -1. Every P, H1 and annotation element is hung under
// it, and Write gives it the root as its /P.
PdfStructure::PdfStructure() {
    AddElement(PdfStructType::Document, -1);
}

// m_lastChar grows with m_elements, so an element's index is its slot in both. A last character of
// 0 means no text has been written yet.
int PdfStructure::AddElement(PdfStructType type, int parent) {
    const int index = static_cast<int>(m_elements.size());
    m_elements.push_back(Element{type, parent, {}});
    m_lastChar.push_back(0);
    if (parent >= 0)
        m_elements[static_cast<std::size_t>(parent)].Kids.push_back(
            Kid{Kid::Element, -1, index});
    return index;
}

// Keys and pages are counted apart because annotations take keys too. A page's key entry points to
// its page slot.
int PdfStructure::BeginPage() {
    const int key = static_cast<int>(m_keys.size());
    m_keys.push_back(KeyEntry{static_cast<int>(m_pages.size()), -1});
    m_pages.push_back(PageEntry{key, {}});
    return key;
}

void PdfStructure::BeginMemo(const std::string& name, bool bold, const std::u16string& oneLine) {
    m_memo = name;
    // Only the first bold memo of the whole document becomes the heading; later bold memos make
    // paragraphs.
    m_inHeading = bold && !m_headingMade;
    if (m_inHeading) {
        m_headingMade = true;
        m_heading = -1;
        m_headingText = oneLine;
    }
    const auto last = m_lastParagraph.find(name);
    // A memo seen before resumes its last paragraph by name. A TextLine that starts a paragraph
    // drops it again.
    m_paragraph = last == m_lastParagraph.end() ? -1 : last->second;
    m_spaceDue = false;
}

void PdfStructure::TextLine(bool paragraphStart) {
    // Outside the heading, a paragraph start drops the open P, so the next TextElement makes a new
    // one and no space is due. In the heading, every line goes on with the same H1.
    if (paragraphStart && !m_inHeading) m_paragraph = -1;
    const int element = OpenTextElement();
    m_spaceDue = false;
    if (element < 0 || (paragraphStart && !m_inHeading)) return;
    const char16_t last = m_lastChar[static_cast<std::size_t>(element)];
    // A line going on after "over" gets a space, but one after "well-" does not. When nothing has
    // been written yet (element -1 or last 0), no space is due.
    m_spaceDue = last != 0 && last != u' ' && last != 0xA0 && last != u'-';
}

void PdfStructure::ContentWritten(int element, char16_t last) {
    m_lastChar[static_cast<std::size_t>(element)] = last;
}

bool PdfStructure::TakeSpaceDue() {
    const bool due = m_spaceDue;
    m_spaceDue = false;
    return due;
}

int PdfStructure::TextElement() {
    if (m_inHeading) {
        // The element is made only when text is about to be written, so a memo with no visible
        // text adds no element.
        if (m_heading < 0) m_heading = AddElement(PdfStructType::H1, 0);
        return m_heading;
    }
    if (m_paragraph < 0) {
        m_paragraph = AddElement(PdfStructType::P, 0);
        m_lastParagraph[m_memo] = m_paragraph;
    }
    return m_paragraph;
}

int PdfStructure::OpenTextElement() const {
    return m_inHeading ? m_heading : m_paragraph;
}

// MCIDs count from 0 on each page, so BeginPage must come first. The MCID is the index in
// McidElements, the order the parent tree lists the page's elements in.
int PdfStructure::NewMcid(int element) {
    PageEntry& page = m_pages.back();
    const int mcid = static_cast<int>(page.McidElements.size());
    page.McidElements.push_back(element);
    m_elements[static_cast<std::size_t>(element)].Kids.push_back(
        Kid{Kid::Mcid, static_cast<int>(m_pages.size()) - 1, mcid});
    return mcid;
}

const char* PdfStructure::TypeName(int element) const {
    switch (m_elements[static_cast<std::size_t>(element)].Type) {
    case PdfStructType::Document:
        return "Document";
    case PdfStructType::H1:
        return "H1";
    case PdfStructType::P:
        return "P";
    case PdfStructType::Link:
        return "Link";
    case PdfStructType::Form:
        return "Form";
    }
    // Reached only for a value outside the enumerators.
    return "Span";
}

int PdfStructure::AddAnnotation(int annotation, PdfStructType type, int page) {
    const int element = AddElement(type, 0);
    m_elements[static_cast<std::size_t>(element)].Kids.push_back(
        Kid{Kid::Annotation, page < 0 ? static_cast<int>(m_pages.size()) - 1 : page, annotation});
    const int key = static_cast<int>(m_keys.size());
    // The annotation's key names its element rather than a page, so its Page stays -1.
    m_keys.push_back(KeyEntry{-1, element});
    return key;
}

int PdfStructure::Write(PdfDocumentWriter& writer, const std::vector<int>& pageObjects) const {
    // Every number is drawn first: elements and the tree refer to each other both ways.
    const int root = writer.ReserveObject();
    const int parentTree = writer.ReserveObject();
    std::vector<int> numbers(m_elements.size());
    for (int& n : numbers)
        n = writer.ReserveObject();
    auto pageRef = [&pageObjects](int slot) {
        return ObjNumberRef(pageObjects[static_cast<std::size_t>(slot)]);
    };

    writer.PlaceObject(root);
    writer.WriteLn(ObjNumber(root));
    writer.WriteLn("<<");
    writer.WriteLn("/Type /StructTreeRoot");
    writer.WriteLn("/K [" + ObjNumberRef(numbers[0]) + "]");
    writer.WriteLn("/ParentTree " + ObjNumberRef(parentTree));
    writer.WriteLn("/ParentTreeNextKey " + IntToStr(static_cast<std::int64_t>(m_keys.size())));
    writer.WriteLn(">>");
    writer.WriteLn("endobj");

    writer.PlaceObject(parentTree);
    writer.WriteLn(ObjNumber(parentTree));
    writer.WriteLn("<<");
    writer.Write("/Nums [");
    // Keys are written in order from 0. A page's key lists one element reference per MCID, and an
    // annotation's key lists its element alone.
    for (std::size_t key = 0; key < m_keys.size(); ++key) {
        const KeyEntry& entry = m_keys[key];
        writer.Write(IntToStr(static_cast<std::int64_t>(key)) + " ");
        if (entry.Page < 0) {
            writer.Write(ObjNumberRef(numbers[static_cast<std::size_t>(entry.Element)]) + " ");
            continue;
        }
        writer.Write("[");
        for (int element : m_pages[static_cast<std::size_t>(entry.Page)].McidElements)
            writer.Write(ObjNumberRef(numbers[static_cast<std::size_t>(element)]) + " ");
        writer.Write("] ");
    }
    writer.WriteLn("]");
    writer.WriteLn(">>");
    writer.WriteLn("endobj");

    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const Element& e = m_elements[i];
        writer.PlaceObject(numbers[i]);
        writer.WriteLn(ObjNumber(numbers[i]));
        writer.WriteLn("<<");
        writer.WriteLn("/Type /StructElem");
        writer.WriteLn(std::string("/S /") + TypeName(static_cast<int>(i)));
        writer.WriteLn("/P " + ObjNumberRef(e.Parent < 0 ? root
                                                         : numbers[static_cast<std::size_t>(
                                                               e.Parent)]));
        // The element's page is that of its first marked content; content on other pages
        // names its own.
        int page = -1;
        // Only marked content or an annotation carries a page; child elements do not.
        for (const Kid& kid : e.Kids)
            if (kid.What != Kid::Element) {
                page = kid.Page;
                break;
            }
        if (page >= 0) writer.WriteLn("/Pg " + pageRef(page));
        std::string kids = "/K [";
        for (const Kid& kid : e.Kids) {
            switch (kid.What) {
            case Kid::Element:
                kids += ObjNumberRef(numbers[static_cast<std::size_t>(kid.Value)]);
                break;
            case Kid::Mcid:
                // Content on the element's own page is a bare MCID. For an element with MCID 3 on
                // page slot 0 and MCID 0 on slot 1, this gives "/Pg p0", then "/K [3 << /Type /MCR
                // /Pg p1 /MCID 0 >> ]".
                if (kid.Page == page)
                    kids += IntToStr(kid.Value);
                else
                    kids += "<< /Type /MCR /Pg " + pageRef(kid.Page) +
                            " /MCID " + IntToStr(kid.Value) + " >>";
                break;
            // An annotation is always written as an object reference naming its own page.
            case Kid::Annotation:
                kids += "<< /Type /OBJR /Obj " + ObjNumberRef(kid.Value) + " /Pg " +
                        pageRef(kid.Page) + " >>";
                break;
            }
            kids += ' ';
        }
        kids += ']';
        writer.WriteLn(kids);
        writer.WriteLn(">>");
        writer.WriteLn("endobj");
    }
    return root;
}

} // namespace cf
