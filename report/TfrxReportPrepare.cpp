// Preparing the report: script, engine run, value lookup, expression substitution, restore.
#include "report/TfrxReport.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FontFace.h"
#include "platform/FontResolver.h"
#include "platform/Utf16.h"
#include "platform/Resources.h"
#include "platform/script/TfsScript.h"
#include "report/ClassRegistry.h"
#include "report/DesignStream.h"
#include "report/TfrxCustomMemoView.h"
#include "report/TfrxEngine.h"
#include "report/TfrxExpressionCache.h"
#include "report/TfrxHTMLTagsList.h"
#include "report/TfrxPreviewPages.h"
#include "report/frxDisplayFormat.h"
#include "report/frxExpressions.h"

#include <algorithm>
#include <cstdio>

namespace cf {
namespace {

// How deep variables may refer to other variables before the lookup gives up.
constexpr int kMaxVariableDepth = 64;

// Puts CR LF between the script lines but not after the last one, so the default lines "begin", ""
// and "end." become "begin\r\n\r\nend.".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

// Turns a design value read from a published property into a Variant. Numbers, strings and
// variants pass through, and a list becomes its lines, each ending in CR LF. Any other kind gives
// an empty Variant.
Variant VariantOfDesignValue(const DesignValue& v) {
    switch (v.ValueKind) {
    case DesignValue::Kind::Number:
    case DesignValue::Kind::String:
    case DesignValue::Kind::WideString:
    case DesignValue::Kind::Variant: return v.AsVariant();
    case DesignValue::Kind::Ident:
        // The comparison is exact, so only the spellings True and False become booleans; any other
        // identifier stays its text.
        if (v.Text == "True" || v.Text == "False") return v.AsBool();
        return Variant(v.Text);
    case DesignValue::Kind::List: {
        std::u16string text;
        for (const auto& line : v.AsLines()) text += line + u"\r\n";
        return Variant(text);
    }
    default: return {};
    }
}

} // namespace

// Runs in this order: clear the earlier pages (if asked), the errors and Terminated; save the
// design; compile and run the script; run the engine; restore the design; show the errors. The
// result is true only when the engine run returned true and the error list is still empty at the
// end.
bool TfrxReport::PrepareReport(bool clearLastReport) {
    if (clearLastReport) m_previewPages->Clear();
    m_errors.Clear();
    Terminated = false;
    // The report holds no data sets of its own, so every listed name is an error. With any name
    // listed the run is skipped and only the error box is shown.
    for (const std::string& name : DataSets)
        m_errors.Add(FormatText(frxGet("clDSNotExist"), {name}));

    bool success = false;
    if (m_errors.Empty()) {
        // The saved copy is written with the password empty. The password is therefore set again
        // both right after writing and after the restore.
        std::string password = ReportOptions.Password;
        ReportOptions.Password.clear();
        const std::string saved = EngineOptions.DestroyForms ? WriteDesign(*this) : std::string();
        ReportOptions.Password = password;
        // The splicing line is set back after the restore to the value it had before the run.
        const std::string splicing = PrintOptions.SplicingLine;

        {
            // The run ends for the progress listeners (an open preview waits for it before it
            // lets itself be closed) also when an error that is not ours leaves here.
            struct RunningScope {
                TfrxReport& Report;
                explicit RunningScope(TfrxReport& report) : Report(report) {
                    // Preparing() turns true before the listeners hear of the start, so a listener
                    // that asks during ProgressStart sees the run as going.
                    Report.m_preparing = true;
                    Report.InternalOnProgressStart(TfrxProgressType::ptRunning);
                }
                ~RunningScope() {
                    Report.m_preparing = false;
                    try {
                        Report.InternalOnProgressStop(TfrxProgressType::ptRunning);
                    } catch (...) {
                        // a destructor never throws; the run's own error is the one to see
                    }
                }
                // Copying is deleted so that only one scope ends the run and the stop is sent
                // once.
                RunningScope(const RunningScope&) = delete;
                RunningScope& operator=(const RunningScope&) = delete;
            } running(*this);
            try {
                // A failed compile leaves success false, with the compile error already listed.
                // The main block runs only when it has statements, and the engine runs only when
                // the script has not set Terminated.
                if (PrepareScript()) {
                    if (m_script->MainHasStatements()) m_script->Execute();
                    if (!Terminated) success = m_engine->Run();
                }
            } catch (const EExportTerminated&) {
                // a cancelled run ends without an error
            } catch (const Exception& e) {
                // Calc and LookupValue list their message before throwing the same text. Because
                // the list is a set, that message appears once.
                m_errors.Add(e.what());
                success = false;
            }
        }

        // The collected errors are carried across RestoreFrom as text and put back afterwards.
        if (EngineOptions.DestroyForms) {
            const std::string errors = m_errors.Text();
            RestoreFrom(saved);
            ReportOptions.Password = password;
            PrintOptions.SplicingLine = splicing;
            m_errors.SetText(errors);
        }
        // Clearing CurObject stops a Calc made after the run from prefixing its errors with the
        // name of the last object processed.
        m_script->Clear();
        m_currentView = nullptr;
        CurObject.clear();
    }

    // Data set errors, the compile error and errors collected during the run all end here. Any one
    // of them makes the result false and is shown in one box.
    if (!m_errors.Empty()) {
        success = false;
        ShowErrors(ErrorBoxText(m_errors.Lines()));
    }
    return success;
}

// Resets the expression cache and the script, then calls BeforeStartReport on every object. It
// registers the objects and helpers the script may name, then compiles ScriptText in
// ScriptLanguage. A compile failure adds one line with the error position and message and returns
// false.
bool TfrxReport::PrepareScript() {
    m_expressionCache->Clear();
    m_expressionCache->ScriptLanguage = ScriptLanguage;
    m_script->Clear();
    for (TfrxComponent* object : AllObjects()) {
        object->BeforeStartReport();
        // An object with an empty name still gets BeforeStartReport but cannot be named in the
        // script.
        if (!object->Name.empty()) m_script->AddObject(object->Name, object);
    }
    m_script->AddObject("Report", this);
    m_script->AddObject("Engine", m_engine.get());
    m_script->AddObject("Outline", &m_previewPages->Outline);
    // Value starts empty and is set by SubstituteMemo after each memo it expands.
    m_script->AddVariable("Value", "Variant", Variant());
    m_script->AddVariable("Self", "TfrxView", Variant());
    m_script->AddFunction("function Get(Name: String): Variant",
                          [this](std::vector<Variant>& args) {
                              return Variables.Get(args.at(0).AsAnsi());
                          });
    // Because names match ignoring case, Set('total', 5) updates an existing Total rather than
    // appending a second variable.
    m_script->AddFunction("procedure Set(Name: String; Value: Variant)",
                          [this](std::vector<Variant>& args) {
                              Variables.Set(args.at(0).AsAnsi(), args.at(1));
                              return Variant();
                          });
    m_script->AddMacroFunction(
        "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
        [](TfsMacroArgs& args) { return args.Value(0).AsBool() ? args.Value(1) : args.Value(2); });
    // Declaring SUM, AVG, MIN, MAX and COUNT lets an expression that names them compile. Calling
    // any of them throws an Exception that names the function.
    for (const char* name : {"SUM", "AVG", "MIN", "MAX"})
        m_script->AddMacroFunction(
            std::string("macrofunction ") + name +
                "(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
            [name](TfsMacroArgs&) -> Variant {
                throw Exception(std::string(name) + " needs a data band, and this report has none");
            });
    m_script->AddMacroFunction("macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant",
                               [](TfsMacroArgs&) -> Variant {
                                   throw Exception(
                                       "COUNT needs a data band, and this report has none");
                               });
    if (!m_script->Compile(JoinLines(ScriptText), ScriptLanguage)) {
        m_errors.Add(FormatText(frxGet("clScrError"), {m_script->ErrorPos(), m_script->ErrorMsg()}));
        return false;
    }
    return true;
}

// Reads a property of an object registered with the script, matching names ignoring case. The
// engine gives PageNo, TotalPages, FinalPass and CurY, and the outline gives nothing. Any other
// handle is taken as a component: Name first, then a memo's Text and Value, then the published
// properties of its class. The result is nullopt when nothing matches.
std::optional<Variant> TfrxReport::PropertyOf(void* handle, const std::string& property) {
    if (handle == m_engine.get()) {
        if (SameTextIgnoringCase(property, "PageNo")) return Variant(m_engine->PageNo());
        if (SameTextIgnoringCase(property, "TotalPages")) return Variant(m_engine->TotalPages());
        if (SameTextIgnoringCase(property, "FinalPass")) return Variant(m_engine->FinalPass());
        if (SameTextIgnoringCase(property, "CurY")) return Variant(m_engine->CurY());
        return std::nullopt;
    }
    if (handle == &m_previewPages->Outline) return std::nullopt;
    auto* component = static_cast<TfrxComponent*>(handle);
    if (SameTextIgnoringCase(property, "Name")) return Variant(component->Name);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(component)) {
        if (SameTextIgnoringCase(property, "Text")) return Variant(memo->Text());
        if (SameTextIgnoringCase(property, "Value")) return memo->Value;
    }
    // The class registry is looked up by ClassName, and the first published property whose name
    // matches wins.
    const ClassInfo& info = ClassRegistry::Instance().Get(component->ClassName());
    for (const PropertyInfo* p : info.Properties())
        if (SameTextIgnoringCase(p->Name, property)) return VariantOfDesignValue(p->Get(*component));
    return std::nullopt;
}

// Looks a name up in order: system variables, then report variables, then values the script knows.
// False means none of them has the name, and Calc then evaluates the text as an expression.
bool TfrxReport::LookupValue(const std::string& name, Variant& value) {
    const auto& system = SystemVariables();
    for (size_t i = 0; i < system.size(); ++i) {
        if (!SameTextIgnoringCase(name, system[i])) continue;
        // The position of the match in SystemVariables() picks the source. Positions 0 and 1 give
        // the engine's start date and time, 2 the engine page number, 3 the current prepared page
        // counted from one, 4 and 5 the total pages, 6 and 7 zero, and any later one an empty
        // string.
        switch (i) {
        case 0: value = m_engine->StartDate(); break;
        case 1: value = m_engine->StartTime(); break;
        case 2: value = Variant(m_engine->PageNo()); break;
        case 3: value = Variant(m_previewPages->CurPage() + 1); break;
        case 4:
        case 5: value = Variant(m_engine->TotalPages()); break;
        case 6:
        case 7: value = Variant(0); break;
        default: value = Variant(std::string()); break;
        }
        return true;
    }
    int index = Variables.IndexOf(name);
    if (index >= 0) {
        const Variant& stored = Variables.Items(index).Value;
        // A string variable without CR LF is an expression: a variable whose text is "Price * 2"
        // yields Calc("Price * 2"). A multi-line string, such as one loaded from a list, or a
        // non-string is returned as stored.
        if (stored.IsString()) {
            std::string text = stored.AsAnsi();
            if (text.find("\r\n") == std::string::npos) {
                // The variable holds an expression, evaluated in its turn.
                if (m_lookupDepth >= kMaxVariableDepth) {
                    std::string message = "Variable '" + name + "' refers to itself";
                    if (!CurObject.empty()) message = CurObject + ": " + message;
                    m_errors.Add(message);
                    throw Exception(message);
                }
                ++m_lookupDepth;
                // The guard lowers the depth both on return and when an inner Calc throws, so a
                // failed lookup does not leave the count raised.
                struct Depth {
                    int& Value;
                    ~Depth() { --Value; }
                } depth{m_lookupDepth};
                value = Calc(text);
                return true;
            }
        }
        value = stored;
        return true;
    }
    return m_script->FindValue(name, value);
}

// Looks up a plain name first, then evaluates the text as an expression against the script through
// the expression cache. An evaluation error is listed and thrown, prefixed with CurObject when
// that is set. A division by zero with IgnoreDevByZero set returns null instead, and nothing is
// listed.
Variant TfrxReport::Calc(const std::string& expression) {
    Variant value;
    if (LookupValue(expression, value)) return value;
    value = m_expressionCache->Calc(expression, *m_script);
    const std::string& error = m_expressionCache->ErrorText();
    if (!error.empty()) {
        if (m_expressionCache->LastErrorIsZeroDivide() && EngineOptions.IgnoreDevByZero)
            return {};
        // With CurObject "Memo1" and error text E, the message is "Memo1: E".
        std::string message = CurObject.empty() ? error : CurObject + ": " + error;
        m_errors.Add(message);
        throw Exception(message);
    }
    return value;
}

// Turns one delimited expression of a memo into its text. An inline format after " #" replaces the
// memo's DisplayFormat only when no ')' follows the " #". So "Price #n%2.2f" is split, while
// "IIF(a, ' #', b)" stays whole.
std::u16string TfrxReport::ComputeReplacement(TfrxCustomMemoView& memo,
                                               const std::u16string& expression) {
    std::u16string expr = expression;
    TfrxFormat format = memo.DisplayFormat;
    size_t hash = expr.find(u" #");
    if (hash != std::u16string::npos && expr.find(u')', hash + 2) == std::u16string::npos) {
        format = ParseInlineFormat(WideToAnsi(expr.substr(hash + 2)));
        expr = expr.substr(0, hash);
    }
    std::string upper = WideToAnsi(expr);
    // These two names come back in their brackets, so the text keeps them rather than a value.
    if (SameTextIgnoringCase(upper, "TotalPages#")) return u"[TotalPages#]";
    if (SameTextIgnoringCase(upper, "CopyName#")) return u"[CopyName#]";

    // The font's charset chooses the code page used to narrow the expression before Calc and to
    // widen the result. With the default charset, or with UseDefaultCharset, the ANSI code page is
    // used and the value is widened directly.
    const bool defaultCharset = memo.Font().Charset() == DEFAULT_CHARSET || memo.UseDefaultCharset;
    const std::string codePage = defaultCharset ? AnsiCodePage() : CodePageOfCharset(memo.Font().Charset());
    Variant value = Calc(FromWide(expr, codePage));
    // memo.Value keeps the value of the last expression evaluated, including null, for
    // SubstituteMemo to pass to the script.
    memo.Value = value;
    if (value.IsNull()) return {};
    // When FormatValue gives no text for a non-text format, the plain text of the value is used
    // instead.
    if (format.Kind != fkText) {
        if (auto text = FormatValue(value, format)) return ToWide(*text, codePage);
    }
    if (defaultCharset) return value.AsWide();
    return ToWide(value.AsAnsi(), codePage);
}

void TfrxReport::CheckLetters(const TfrxCustomMemoView& memo, std::u16string_view value) {
    // Letters the memo's font lacks are drawn by other installed fonts; one that no installed
    // font has would print as nothing.
    FontFace* face = nullptr;
    // The font face is looked up once, on the first letter, so an empty value does no lookup.
    // Surrogate pairs are read as one code point.
    for (std::size_t i = 0; i < value.size();) {
        const Utf16CodePoint c = CodePointAt(value, i);
        i += c.Units;
        if (!face)
            face =
                &FontResolver::Instance().Face(memo.LayoutFont().Name(), memo.LayoutFont().Style());
        if (face->CanDraw(c.Value)) continue;
        char code[16];
        // %04X pads to at least four hex digits, giving U+0041 for 0x41 and U+1F600 for 0x1F600. A
        // repeated missing letter lists one line, since the error list drops duplicates.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.Value));
        m_errors.Add(memo.Name + ": No installed font has the letter " + code);
    }
}

// A memo with no opening delimiter, or none in its text, is left untouched. In that case neither
// its Value nor the script's Value changes. Otherwise each expression is replaced by its computed
// text, and that text is checked for letters no installed font has.
void TfrxReport::SubstituteMemo(TfrxCustomMemoView& memo) {
    std::u16string text = memo.Text();
    std::u16string open, close;
    SplitDelimiters(AnsiToWide(memo.ExpressionDelimiters), open, close);
    if (open.empty() || text.find(open) == std::u16string::npos) return;
    // A value is data, never markup: in a memo that obeys tags its '<' is kept literal.
    const bool literal = memo.AllowHTMLTags;
    std::u16string result =
        ExpandExpressions(text, open, close, [&](const std::u16string& expression) {
            std::u16string value = ComputeReplacement(memo, expression);
            CheckLetters(memo, value);
            // In a tagged memo, a value "a<b>" stays visible as text rather than being read as a
            // tag.
            if (literal) std::replace(value.begin(), value.end(), u'<', kLiteralLessThan);
            return value;
        });
    memo.SetText(result);
    m_script->SetVariable("Value", memo.Value);
}

// Unlike SubstituteMemo, this always uses square brackets and applies no display format, charset
// or letter check; a null value becomes empty text. An error from Calc leaves as an exception.
std::string TfrxReport::ExpandExpressionsAnsi(const std::string& text, TfrxView* view) {
    (void)view;
    std::u16string result = ExpandExpressions(
        AnsiToWide(text), u"[", u"]", [&](const std::u16string& expression) {
            Variant value = Calc(WideToAnsi(expression));
            return value.IsNull() ? std::u16string() : value.AsWide();
        });
    return WideToAnsi(result);
}

} // namespace cf
