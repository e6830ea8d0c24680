// The option table built from PdfExportOptions.def, and what reads it: stored properties, the
// dialog's control states, the command line.
#include "pdf/PdfExportOptions.h"

#include "pdf/PdfArchive.h"
#include "pdf/PdfFormat.h"
#include "pdf/PdfProtection.h"
#include "pdf/TfrxPDFExport.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "report/ClassRegistry.h"
#include "report/PropertyHelpers.h"

#include <array>
#include <cstdlib>

namespace cf {
namespace {

using Controls = TfrxPDFExportDialog::ControlStates;

// The named values of each choice, as arrays the table's spans look at.
#define CF_PDF_CHOICE(Member, Type, Default, Control, Group, Caption, Flag, Help, ...)             \
    constexpr PdfOptionChoice Member##Choices[] = {__VA_ARGS__};
#include "pdf/PdfExportOptions.def"

// The accessors of a member and its control that hold the same type.
#define CF_PDF_ACCESS(Type, Member, Control)                                                       \
    [](const TfrxPDFExport& e) -> PdfOptionValue { return e.Member; },                             \
        [](TfrxPDFExport& e, const PdfOptionValue& v) { e.Member = std::get<Type>(v); },           \
        [](const Controls& c) -> PdfOptionValue { return c.Control; },                             \
        [](Controls& c, const PdfOptionValue& v) { c.Control = std::get<Type>(v); }

// Returns a copy of flags with the one bit added or removed. A Permission setter reads the current
// flags, changes its bit through this and stores the result, so the other permission bits stay as
// they were.
TfrxPDFEncBits WithBit(TfrxPDFEncBits flags, TfrxPDFEncBit bit, bool on) {
    if (on)
        flags.Include(bit);
    else
        flags.Exclude(bit);
    return flags;
}

// clang-format off
#define CF_PDF_STORED_BOOL(Member, Default)                                                      \
    PdfExportOption{PdfOptionKind::Bool, #Member, nullptr, nullptr, nullptr, nullptr, nullptr,    \
                    nullptr, {},                                                                  \
                    [](const TfrxPDFExport& e) -> PdfOptionValue { return e.Member; },            \
                    [](TfrxPDFExport& e, const PdfOptionValue& v) { e.Member = std::get<bool>(v); }, \
                    nullptr, nullptr},
// OffFlag is a second command-line flag for the same member: ApplyFlag sets the member to false
// when it is given, and to true for Flag.
#define CF_PDF_BOOL(Member, Default, Control, Group, Caption, Flag, OffFlag, Help)               \
    PdfExportOption{PdfOptionKind::Bool, #Member, #Control, Group, Caption, Flag, OffFlag, Help, \
                    {}, CF_PDF_ACCESS(bool, Member, Control)},
#define CF_PDF_TEXT(Member, Default, Control, Group, Caption, Flag, Help)                        \
    PdfExportOption{PdfOptionKind::Text, #Member, #Control, Group, Caption, Flag, nullptr, Help, \
                    {}, CF_PDF_ACCESS(std::u16string, Member, Control)},
// A password is held as a byte string, not wide text, so storing it and setting it from the dialog
// use those bytes as they are.
#define CF_PDF_PASSWORD(Member, Control, Group, Caption, Flag, Help)                             \
    PdfExportOption{PdfOptionKind::Password, #Member, #Control, Group, Caption, Flag, nullptr,    \
                    Help, {},                                                                     \
                    CF_PDF_ACCESS(std::string, Member, Control)},
#define CF_PDF_FILE(Member, Control, Group, Caption, Flag, Help)                                 \
    PdfExportOption{PdfOptionKind::File, #Member, #Control, Group, Caption, Flag, nullptr, Help, \
                    {}, CF_PDF_ACCESS(std::u16string, Member, Control)},
// A Secret has a dialog control and a flag but no stored property: RegisterPdfExportOptions skips
// it. ApplyFlag takes its value from the environment variable named by the flag's argument.
#define CF_PDF_SECRET(Member, Control, Group, Caption, Flag, Help)                               \
    PdfExportOption{PdfOptionKind::Secret, #Member, #Control, Group, Caption, Flag, nullptr,      \
                    Help, {}, CF_PDF_ACCESS(std::string, Member, Control)},
// The member and its control both go through an int ordinal. The i-th entry of Member##Choices is
// the enum value i, because ApplyFlag passes the index and this setter casts it to Type.
#define CF_PDF_CHOICE(Member, Type, Default, Control, Group, Caption, Flag, Help, ...)           \
    PdfExportOption{PdfOptionKind::Choice, #Member, #Control, Group, Caption, Flag, nullptr, Help,\
                    Member##Choices,                                                              \
                    [](const TfrxPDFExport& e) -> PdfOptionValue { return static_cast<int>(e.Member); }, \
                    [](TfrxPDFExport& e, const PdfOptionValue& v) { e.Member = static_cast<Type>(std::get<int>(v)); }, \
                    [](const Controls& c) -> PdfOptionValue { return c.Control; },                \
                    [](Controls& c, const PdfOptionValue& v) { c.Control = std::get<int>(v); }},
// The whole permission set as one stored property. It has no accessors and no control, so
// FillOptionControls and CopyOptionControls pass over it, and RegisterPdfExportOptions gives it
// its own lambdas.
#define CF_PDF_PERMISSIONS(Member)                                                               \
    PdfExportOption{PdfOptionKind::Permissions, #Member, nullptr, nullptr, nullptr, nullptr,      \
                    nullptr, nullptr, {}, nullptr, nullptr, nullptr, nullptr},
// One permission bit with its own dialog control. The getter tests the bit in ProtectionFlags, and
// the setter rewrites the flags with only that bit changed.
#define CF_PDF_PERMISSION(Bit, Control, Group, Caption, Flag, Help)                              \
    PdfExportOption{PdfOptionKind::Permission, #Bit, #Control, Group, Caption, Flag, nullptr,     \
                    Help, {},                                                                     \
                    [](const TfrxPDFExport& e) -> PdfOptionValue { return e.ProtectionFlags().Contains(Bit); }, \
                    [](TfrxPDFExport& e, const PdfOptionValue& v) {                               \
                        e.SetProtectionFlags(WithBit(e.ProtectionFlags(), Bit, std::get<bool>(v))); \
                    },                                                                            \
                    [](const Controls& c) -> PdfOptionValue { return c.Control; },                \
                    [](Controls& c, const PdfOptionValue& v) { c.Control = std::get<bool>(v); }},
// clang-format on

const PdfExportOption kOptions[] = {
#include "pdf/PdfExportOptions.def"
};

#undef CF_PDF_ACCESS

// Built once, on the first call. These are the stored names of the permission set, which SetValue
// and SetFrom use to turn the set into a stored value and back.
const EnumNames& PermissionNames() {
    static const EnumNames names{{"ePrint", "eModify", "eCopy", "eAnnot"}};
    return names;
}

} // namespace

// The table in the order the .def file lists the options, which is also the order of the help
// lines and of the flag search.
std::span<const PdfExportOption> PdfExportOptions() {
    return kOptions;
}

// Adds one property of TfrxPDFExport per stored option. Each case chooses how the stored value is
// written: booleans, ANSI bytes, identifiers or a set. The option's accessors are captured by
// value into the property lambdas.
void RegisterPdfExportOptions(ClassInfo& info, std::span<const PdfExportOption> options) {
    using C = TfrxPDFExport;
    for (const PdfExportOption& o : options) {
        const auto get = o.Get;
        const auto set = o.Set;
        switch (o.Kind) {
        case PdfOptionKind::Bool:
            info.Add<C>(
                o.Member,
                [get](const C& e) { return DesignValue::Boolean(std::get<bool>(get(e))); },
                [set](C& e, const DesignValue& v) { set(e, v.AsBool()); });
            break;
        case PdfOptionKind::Text:
        case PdfOptionKind::File:
            // Text and file names are stored as ANSI bytes and read back as wide text.
            info.Add<C>(
                o.Member,
                [get](const C& e) {
                    return DesignValue::Bytes(WideToAnsi(std::get<std::u16string>(get(e))));
                },
                [set](C& e, const DesignValue& v) { set(e, v.AsWide()); });
            break;
        case PdfOptionKind::Password:
            info.Add<C>(
                o.Member,
                [get](const C& e) { return DesignValue::Bytes(std::get<std::string>(get(e))); },
                [set](C& e, const DesignValue& v) { set(e, v.AsBytes()); });
            break;
        // The identifiers come from each choice's Stored name, by position. Writing turns the
        // ordinal into its name, and reading turns the identifier back into the ordinal.
        case PdfOptionKind::Choice: {
            EnumNames names;
            for (const PdfOptionChoice& choice : o.Choices)
                names.Names.push_back(choice.Stored);
            info.Add<C>(
                o.Member,
                [get, names](const C& e) {
                    return DesignValue::Identifier(names.Name(std::get<int>(get(e))));
                },
                [set, names](C& e, const DesignValue& v) { set(e, names.Ordinal(v.AsIdent())); });
            break;
        }
        case PdfOptionKind::Permissions:
            info.Add<C>(
                o.Member,
                [](const C& e) { return SetValue(PermissionNames(), e.ProtectionFlags()); },
                [](C& e, const DesignValue& v) {
                    e.SetProtectionFlags(SetFrom<TfrxPDFEncBit>(PermissionNames(), v));
                });
            break;
        case PdfOptionKind::Permission: // stored in the set above
        case PdfOptionKind::Secret:     // never stored
            break;
        }
    }
}

// Loads the dialog from the export object. Options without a control have a null SetControl and
// are skipped: the stored-only booleans and Permissions.
void FillOptionControls(std::span<const PdfExportOption> options, const TfrxPDFExport& e,
                        Controls& c) {
    for (const PdfExportOption& o : options)
        if (o.SetControl) o.SetControl(c, o.Get(e));
}

// The reverse of FillOptionControls. Each Permission entry changes only its own bit, so applying
// the four entries one after another builds the complete set.
void CopyOptionControls(std::span<const PdfExportOption> options, const Controls& c,
                        TfrxPDFExport& e) {
    for (const PdfExportOption& o : options)
        if (o.GetControl) o.Set(e, o.GetControl(c));
}

// A linear search that matches a flag against either Flag or OffFlag. The first match wins, and an
// unknown flag gives nullptr.
const PdfExportOption* FindFlag(std::span<const PdfExportOption> options, std::string_view flag) {
    for (const PdfExportOption& o : options)
        if ((o.Flag && flag == o.Flag) || (o.OffFlag && flag == o.OffFlag)) return &o;
    return nullptr;
}

namespace {

// Joins the choices' flag values with '|', so choices a, b and c give "a|b|c". The result appears
// in the error for a bad choice and in the help.
std::string ChoiceFlagValues(const PdfExportOption& o) {
    std::string values;
    for (const PdfOptionChoice& choice : o.Choices) {
        if (!values.empty()) values += '|';
        values += choice.Flag;
    }
    return values;
}

} // namespace

// value is the flag's argument. Bool and Permission ignore it.
void ApplyFlag(const PdfExportOption& o, std::string_view flag, const std::string& value,
               TfrxPDFExport& e) {
    switch (o.Kind) {
    case PdfOptionKind::Bool:
        // True for Flag and false for OffFlag. When there is no OffFlag, the flag can only turn
        // the option on.
        o.Set(e, !(o.OffFlag && flag == o.OffFlag));
        break;
    case PdfOptionKind::Text:
    case PdfOptionKind::File:
        o.Set(e, Utf8ToWide(value));
        break;
    case PdfOptionKind::Secret: {
        // An empty name is never looked up. A missing or unset variable throws, with the flag in
        // the message.
        const char* secret = value.empty() ? nullptr : std::getenv(value.c_str());
        if (!secret)
            throw Exception(std::string(flag) + ": the environment variable " +
                            (value.empty() ? "(no name)" : value) + " is not set");
        o.Set(e, std::string(secret));
        break;
    }
    case PdfOptionKind::Password:
        // The UTF-8 argument is converted to wide text and then to ANSI, the byte form the
        // Password member holds.
        o.Set(e, WideToAnsi(Utf8ToWide(value)));
        break;
    case PdfOptionKind::Choice: {
        // The index of the matching flag value becomes the ordinal. With no match it throws and
        // lists the accepted values.
        for (size_t i = 0; i < o.Choices.size(); ++i)
            if (value == o.Choices[i].Flag) return o.Set(e, static_cast<int>(i));
        throw Exception(std::string(flag) + " takes " + ChoiceFlagValues(o));
    }
    case PdfOptionKind::Permission: // the flag withholds it
        o.Set(e, false);
        break;
    // The set has no flag of its own, since each bit is withheld by its Permission flag.
    case PdfOptionKind::Permissions:
        break;
    }
}

// Returns an empty string unless PDF/A is on and some information text is too long. Each text is
// measured in bytes as the PDF string its XmlCarriedText form becomes. The first text over
// kArchiveStringBytes produces the message, which also states the limit in UTF-16 units as
// (kArchiveStringBytes - 2) / 2.
std::string ArchiveInfoProblem(const TfrxPDFExport& e) {
    if (!e.PDFA) return {};
    const std::pair<const char*, const std::u16string*> texts[] = {
        {"title", &e.Title},       {"author", &e.Author},   {"subject", &e.Subject},
        {"keywords", &e.Keywords}, {"creator", &e.Creator}, {"producer", &e.Producer},
    };
    for (const auto& [name, text] : texts) {
        const std::size_t bytes = InfoStringBytes(XmlCarriedText(*text));
        if (bytes > kArchiveStringBytes)
            return std::string("a PDF/A file cannot carry the document's ") + name + ": " +
                   IntToStr(static_cast<std::int64_t>(bytes)) +
                   " bytes as a PDF string, where PDF/A-1 allows at most " +
                   IntToStr(static_cast<std::int64_t>(kArchiveStringBytes)) + " (" +
                   IntToStr(static_cast<std::int64_t>((kArchiveStringBytes - 2) / 2)) +
                   " UTF-16 units)";
    }
    return {};
}

// Returns the first conflict in the order checked, or an empty string when there is none. Either
// password, user or owner, counts as protection.
std::string PdfOptionConflict(const TfrxPDFExport& e) {
    const bool password = !e.UserPassword.empty() || !e.OwnerPassword.empty();
    if (e.PDFA && password) return "a PDF/A file cannot be protected: --pdfa takes no password";
    if (!e.SignFile.empty() && password)
        return "a sealed file cannot be protected: --sign takes no password";
    if (!e.SignKeyFile.empty() && e.SignFile.empty())
        return "--sign-key needs --sign, the file of its certificate";
    // With RC4, each password is checked on its own, even an empty one, and the first problem
    // found is returned.
    if (e.Encryption == TfrxPDFEncryption::RC4)
        for (const std::string* password : {&e.UserPassword, &e.OwnerPassword})
            if (std::string problem = Rc4PasswordProblem(*password); !problem.empty())
                return problem;
    // The archive check comes last, so a conflict about protection or signing is reported before
    // any problem with the text lengths.
    return ArchiveInfoProblem(e);
}

// One help line per option that has both a Flag and a Help text. A default-constructed export
// supplies the defaults.
std::string FlagHelp(std::span<const PdfExportOption> options) {
    const TfrxPDFExport defaults;
    std::string help;
    for (const PdfExportOption& o : options) {
        if (!o.Flag || !o.Help) continue;
        std::string line = "  ";
        switch (o.Kind) {
        case PdfOptionKind::Bool:
            // The flag that changes the default is the one worth showing.
            line += (o.OffFlag && std::get<bool>(o.Get(defaults)) ? o.OffFlag : o.Flag);
            break;
        case PdfOptionKind::Text:
            line += std::string(o.Flag) + " T";
            break;
        case PdfOptionKind::Password:
            line += std::string(o.Flag) + " P";
            break;
        case PdfOptionKind::File:
            line += std::string(o.Flag) + " FILE";
            break;
        case PdfOptionKind::Secret:
            line += std::string(o.Flag) + " VAR";
            break;
        case PdfOptionKind::Choice:
            line += std::string(o.Flag) + " " + ChoiceFlagValues(o);
            break;
        // Permission flags are listed bare because they take no argument.
        default:
            line += o.Flag;
            break;
        }
        // Pads the flag part to column 24, so a 10-character part gets 14 spaces. A part of 24 or
        // more characters gets a single space before the help text.
        line += line.size() < 24 ? std::string(24 - line.size(), ' ') : std::string(" ");
        help += line + o.Help + "\n";
    }
    return help;
}

} // namespace cf
