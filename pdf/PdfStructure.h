// The logical structure of a tagged document: the structure elements the roads make as they
// write the text, the marked content of each page that belongs to them, and the parent tree.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cf {

class PdfDocumentWriter;

// A memo's text on one line: its lines joined, runs of white space as one space, none at the
// ends; with `tags`, what stands between "<" and ">" left out.
std::u16string PdfTextOnOneLine(const std::vector<std::u16string>& lines, bool tags);

// The standard structure types the export writes (no role map is needed).
enum class PdfStructType : std::uint8_t { Document, H1, P, Link, Form };

// The structure is made from the layout, not read back from the page: a memo's text tells it
// which memo it belongs to (BeginMemo), and the layout where each wrapped line begins a
// paragraph (TextLine). The first memo in bold is the document's heading (H1, one element for
// all its text); every other memo makes one P per paragraph, a source line of its text. An
// element is made when its first visible text is written, so an empty line makes nothing, and a
// memo that continues a paragraph on the next page (its first line begins none) adds to the P of
// the same memo before.
class PdfStructure {
public:
    PdfStructure();

    // Pages, in the writer's order: each gets the next key of the parent tree.
    int BeginPage();
    // The key of the current page (its /StructParents).
    int PageKey() const { return m_pages.back().Key; }

    // The text of memo `name` follows; bold tells whether its font is bold. oneLine is its
    // text on one line, which the heading gives the document as its title.
    void BeginMemo(const std::string& name, bool bold, const std::u16string& oneLine);
    // A wrapped line of the current memo follows.
    void TextLine(bool paragraphStart);
    // The element of the text that follows, made now when there is none yet.
    int TextElement();
    // The element of the text that follows when it has one already, else -1.
    int OpenTextElement() const;
    // Text content of `element` was written, ending with the character `last`.
    void ContentWritten(int element, char16_t last);
    // Whether the line that follows goes on with an element whose text so far ends inside a
    // word: the layout dropped the space at the break, which the text must get back for the
    // words to read apart. True once per line.
    bool TakeSpaceDue();

    // The next marked-content identifier of the current page, for content of `element`.
    int NewMcid(int element);
    // The structure type's name without its slash ("P").
    const char* TypeName(int element) const;

    // An annotation (object `annotation`) of page `page` (its slot in the order of BeginPage;
    // -1: the current page): an element of `type` (Link for a link, Form for a widget) that
    // holds it, and the annotation's key in the parent tree (its /StructParent).
    int AddAnnotation(int annotation, PdfStructType type = PdfStructType::Link, int page = -1);

    // The heading's text on one line (empty when there is no heading).
    const std::u16string& HeadingText() const { return m_headingText; }

    // Writes the elements, the parent tree and the structure tree root; pageObjects holds the
    // object number of each page begun. Returns the root's object number.
    int Write(PdfDocumentWriter& writer, const std::vector<int>& pageObjects) const;

private:
    struct Kid {
        enum Kind : std::uint8_t { Mcid, Element, Annotation } What;
        int Page;  // page slot (marked content, annotation)
        int Value; // MCID, element index or annotation object
    };
    struct Element {
        PdfStructType Type;
        int Parent;
        std::vector<Kid> Kids;
    };
    struct PageEntry {
        int Key;
        std::vector<int> McidElements; // element of each MCID
    };
    // What the parent tree holds under a key: a page's MCIDs, or an annotation's element.
    struct KeyEntry {
        int Page = -1;    // page slot, or -1
        int Element = -1; // annotation's element
    };

    int AddElement(PdfStructType type, int parent);

    std::vector<Element> m_elements;
    std::vector<PageEntry> m_pages;
    std::vector<KeyEntry> m_keys;

    // The memo whose text is being written.
    std::string m_memo;
    bool m_inHeading = false;
    bool m_headingMade = false;
    int m_heading = -1;
    int m_paragraph = -1;
    bool m_spaceDue = false;
    // The last character of each element's text so far.
    std::vector<char16_t> m_lastChar;
    std::u16string m_headingText;
    // The last paragraph of each memo, which a continued memo on the next page goes on with.
    std::map<std::string, int> m_lastParagraph;
};

} // namespace cf
