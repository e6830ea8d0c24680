// The options of one PDF export, one member per line of PdfExportOptions.def.
#pragma once

#include <string>

#include "pdf/PdfProtection.h"

namespace cf {

// What the stored design names as the export's published properties, the dialog shows and the
// batch front end takes as flags; the export filter is one of these, and the document writer
// keeps a copy for its run.
struct PdfOptions {
#define CF_PDF_STORED_BOOL(Member, Default) bool Member = Default;
#define CF_PDF_BOOL(Member, Default, ...) bool Member = Default;
#define CF_PDF_TEXT(Member, Default, ...) std::u16string Member = Default;
#define CF_PDF_PASSWORD(Member, ...) std::string Member;
#define CF_PDF_FILE(Member, ...) std::u16string Member;
#define CF_PDF_SECRET(Member, ...) std::string Member;
#define CF_PDF_CHOICE(Member, Type, Default, ...) Type Member = Default;
#include "pdf/PdfExportOptions.def"

    // The permissions a protected file grants (all of them by default).
    TfrxPDFEncBits ProtectionFlags() const { return m_protectionFlags; }
    void SetProtectionFlags(TfrxPDFEncBits flags) { m_protectionFlags = flags; }

    // Memos with tags are written as text: asked for, or needed by an accessible file.
    bool VectorRoad() const { return VectorText || Accessible; }

    // Protection is asked for: a password is set.
    bool EncryptionOn() const { return !OwnerPassword.empty() || !UserPassword.empty(); }

private:
    TfrxPDFEncBits m_protectionFlags = kAllPDFEncBits;
};

} // namespace cf
