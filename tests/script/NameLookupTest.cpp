// Names a script sees: registered objects, variables and functions, parents, letter case,
// removal since a mark, object properties and macro functions.
#include "ScriptTestHelpers.h"

#include "platform/script/TfsMacroArgs.h"
#include "platform/Exception.h"
#include "platform/script/TfsScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cf {
namespace {

// Exercises how a TfsScript resolves names: variables, objects and functions registered from C++,
// names held by parent scripts, letter case, and removal back to a mark. It also covers functions
// registered from a declaration string with callbacks, and macro functions that receive argument
// texts or evaluate arguments lazily. Further tests cover object properties answered by a
// resolver, run-time errors, and callbacks that compile into or remove from the script calling
// them. RunError turns an Exception from a call into its message so tests can compare messages
// directly, and yields (no error) when the call does not throw.
std::string RunError(TfsScript& script, const std::string& name, std::vector<Variant> args = {}) {
    try {
        script.CallFunction(name, std::move(args));
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Names, LetterCaseIsIgnored) {
    TfsScript script;
    script.AddVariable("PARAM1", "Variant", Variant("\"ALFA\""));
    script.AddFunction("function Get(Name: String): Variant",
                       [](std::vector<Variant>& a) { return Variant("got " + a[0].AsAnsi()); });
    EXPECT_EQ(test::Evaluate(script, "param1"), Variant("\"ALFA\""));
    EXPECT_EQ(test::Evaluate(script, "GET(\"x\") + Param1"), Variant("got x\"ALFA\""));
    Variant v;
    ASSERT_TRUE(script.FindValue("Param1", v));
    EXPECT_EQ(v, Variant("\"ALFA\""));
    EXPECT_TRUE(script.HasFunction("gEt"));
    EXPECT_FALSE(script.FindValue("get", v)) << "a function is not a value";
}

TEST(Names, NamesNotHeldAreLookedUpInTheParentChain) {
    TfsScript report;
    report.AddVariable("Value", "Variant", Variant(7));
    report.AddFunction("function Get(Name: String): Variant",
                       [](std::vector<Variant>& a) { return Variant(a[0].AsAnsi() + "!"); });
    // middle resolves names it lacks through report, and cache through middle, so a lookup can
    // climb two levels.
    TfsScript middle(&report);
    middle.AddVariable("Middle", "String", Variant("m"));
    TfsScript cache(&middle);

    EXPECT_EQ(test::Evaluate(cache, "Get(\"a\") + Middle + Value"), Variant("a!m7"));
    EXPECT_TRUE(cache.HasFunction("get"));
    Variant v;
    ASSERT_TRUE(cache.FindValue("value", v));
    EXPECT_EQ(v, Variant(7));

    // Setting a variable reaches the script that holds it.
    cache.SetVariable("VALUE", Variant(8));
    ASSERT_TRUE(report.FindValue("Value", v));
    EXPECT_EQ(v, Variant(8));

    // A name held nearer shadows the parent's.
    middle.AddVariable("value", "Variant", Variant("near"));
    EXPECT_EQ(test::Evaluate(cache, "Value"), Variant("near"));

    // Without the parent the names are undeclared.
    cache.SetParent(nullptr);
    EXPECT_FALSE(cache.Compile(test::ExpressionProgram(999, "Value")));
    EXPECT_EQ(cache.ErrorMsg(), "Undeclared identifier: 'Value'");
}

TEST(Names, ParentMayChangeBetweenCompileAndCall) {
    // The report points its cache at the caller's script before each evaluation.
    TfsScript first;
    first.AddVariable("Value", "Variant", Variant("first"));
    TfsScript second;
    second.AddVariable("Value", "Variant", Variant("second"));
    TfsScript cache(&first);
    // The function is compiled while first is the parent, but each call looks Value up in
    // whichever parent is set at that moment.
    ASSERT_TRUE(cache.Compile("Variant fr3f0() { return Value; } {}"));
    EXPECT_EQ(cache.CallFunction("fr3f0"), Variant("first"));
    cache.SetParent(&second);
    EXPECT_EQ(cache.CallFunction("fr3f0"), Variant("second"));
    cache.SetParent(nullptr);
    // With no parent the compiled function still exists, and the missing name becomes a run error
    // instead of a compile error.
    EXPECT_EQ(RunError(cache, "fr3f0"), "Undeclared identifier: 'Value'");
}

TEST(Names, RemoveSinceMarkDropsLaterNamesOnly) {
    TfsScript script;
    script.AddVariable("Kept", "Variant", Variant(1));
    // Mark records the current point in the script's names, and RemoveSince later drops everything
    // added after it.
    std::size_t mark = script.Mark();
    script.AddVariable("Value", "Variant", Variant(2));
    int dummy = 0;
    script.AddObject("Memo1", &dummy);
    script.AddFunction("procedure Set(Name: String; Value: Variant)",
                       [](std::vector<Variant>&) { return Variant(); });
    // The compile adds both the function fr3f0 and the main block's variable g after the mark, so
    // they are removed too.
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return Value; } { int g = 3; }"));
    EXPECT_GT(script.Mark(), mark);

    script.RemoveSince(mark);
    EXPECT_EQ(script.Mark(), mark);
    Variant v;
    EXPECT_FALSE(script.FindValue("Value", v));
    EXPECT_FALSE(script.FindValue("Memo1", v));
    EXPECT_FALSE(script.FindValue("g", v));
    EXPECT_FALSE(script.HasFunction("Set"));
    EXPECT_FALSE(script.HasFunction("fr3f0"));
    ASSERT_TRUE(script.FindValue("Kept", v));
    EXPECT_EQ(v, Variant(1));

    // Re-adding after removal works as the first time.
    script.AddVariable("Value", "Variant", Variant(5));
    EXPECT_EQ(test::Evaluate(script, "Value + Kept"), Variant(6));

    // Clear removes even the names added before the mark and resets Mark to 0.
    script.Clear();
    EXPECT_EQ(script.Mark(), 0u);
    EXPECT_FALSE(script.FindValue("Kept", v));
}

TEST(Names, SetVariableAddsOrConverts) {
    TfsScript script;
    // Setting an unknown name adds it as a variable instead of failing.
    script.SetVariable("Value", Variant(3));
    Variant v;
    ASSERT_TRUE(script.FindValue("Value", v));
    EXPECT_EQ(v, Variant(3));
    script.AddVariable("Count", "Integer", Variant(0));
    // Count was declared Integer, so the string 12 is stored as the number 12.
    script.SetVariable("count", Variant("12"));
    ASSERT_TRUE(script.FindValue("Count", v));
    EXPECT_EQ(v, Variant(12));
    int dummy = 0;
    script.AddObject("Memo1", &dummy);
    EXPECT_THROW(script.SetVariable("Memo1", Variant(1)), Exception);
}

TEST(Names, RegisteredFunctionsGetDefaultsAndCheckedArgumentCounts) {
    TfsScript script;
    std::vector<Variant> seen;
    script.AddFunction(
        "macrofunction MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        [](std::vector<Variant>&) { return Variant(); });
    // The doubled apostrophe in 'it''s' stands for one apostrophe in the default value, as the
    // callback's third argument shows.
    script.AddFunction("function Pad(S: String; N: Integer = 3; T: String = 'it''s'): Variant",
                       [&](std::vector<Variant>& a) {
                           seen = a;
                           return Variant(static_cast<std::int64_t>(a.size()));
                       });
    // Only S is passed and N and T take their defaults, so the callback sees three arguments and
    // returns their count, 3.
    EXPECT_EQ(test::Evaluate(script, "Pad(\"x\")"), Variant(3));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Variant("x"));
    EXPECT_EQ(seen[1], Variant(3));
    EXPECT_EQ(seen[2], Variant("it's"));
    // Arguments are evaluated before the callback runs: 1 + 1 arrives as 2, and 9 replaces N's
    // default.
    EXPECT_EQ(test::Evaluate(script, "Pad(1 + 1, 9)"), Variant(3));
    EXPECT_EQ(seen[0], Variant(2));
    EXPECT_EQ(seen[1], Variant(9));

    EXPECT_FALSE(script.Compile("{ Pad(); }"));
    EXPECT_EQ(script.ErrorMsg(), "Not enough actual parameters");
    EXPECT_FALSE(script.Compile("{ Pad(1, 2, 3, 4); }"));
    EXPECT_EQ(script.ErrorMsg(), "Too many actual parameters");
    // A direct call with no arguments also checks the count at run time and raises the same
    // message.
    EXPECT_EQ(RunError(script, "Pad", {}), "Not enough actual parameters");

    // A procedure gives null even when its callback returns something.
    script.AddFunction("procedure Set(Name: String; Value: Variant)",
                       [](std::vector<Variant>&) { return Variant(42); });
    EXPECT_TRUE(test::Evaluate(script, "Set(\"a\", 1)").IsNull());
}

TEST(Names, BadDeclarationsAreRefused) {
    TfsScript script;
    auto cb = [](std::vector<Variant>&) { return Variant(); };
    for (const char* decl :
         {"func Get(Name: String): Variant", "function (A: Integer)",
          "function F(A: Integer = 1; B: Integer): Variant", "function F(A Integer)",
          "procedure P: Integer", "function F(A, a: Integer)"})
        EXPECT_THROW(script.AddFunction(decl, cb), Exception) << decl;
    // No refused declaration registers anything, so Mark is still 0.
    EXPECT_EQ(script.Mark(), 0u);
}

TEST(Names, MacroFunctionWithValueCallbackReceivesArgumentTexts) {
    // As the report's aggregates do: the callback gets the expression texts to evaluate itself.
    TfsScript script;
    std::vector<Variant> seen;
    script.AddVariable("Value", "Variant", Variant(1));
    script.AddFunction(
        "macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        [&](std::vector<Variant>& a) {
            seen = a;
            return Variant("sum");
        });
    // SUM is declared as a macrofunction but registered with a value callback. Each argument
    // arrives as its source text with the surrounding spaces trimmed and inner spacing kept, and a
    // missing argument arrives as the text of its default.
    EXPECT_EQ(test::Evaluate(script, "SUM( Value +  1 , \"Band1\")"), Variant("sum"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Variant("Value +  1"));
    EXPECT_EQ(seen[1], Variant("\"Band1\""));
    EXPECT_EQ(seen[2], Variant("0"));
}

TEST(Names, IifEvaluatesOnlyTheChosenBranch) {
    TfsScript script;
    int touched = 0;
    script.AddFunction("function Touch: Variant", [&](std::vector<Variant>&) {
        ++touched;
        return Variant("touched");
    });
    script.AddMacroFunction(
        "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
        [](TfsMacroArgs& a) { return a.Value(0).AsBool() ? a.Value(1) : a.Value(2); });
    EXPECT_EQ(test::Evaluate(script, "IIF(1 < 2, \"yes\", Touch())"), Variant("yes"));
    // Choosing false skips 1 / 0 and evaluates 2 * 3 + 1 to 7.
    EXPECT_EQ(test::Evaluate(script, "iif(false, 1 / 0, 2 * 3 + 1)"), Variant(7))
        << "the branch not chosen would raise";
    EXPECT_EQ(touched, 0);
    EXPECT_EQ(test::Evaluate(script, "IIF(true, Touch(), 0)"), Variant("touched"));
    EXPECT_EQ(touched, 1);
}

TEST(Names, MacroArgumentsSeeTheCallersLocals) {
    TfsScript script;
    std::string text;
    script.AddMacroFunction("macrofunction Twice(X: Variant; Y: Variant = 10): Variant",
                            [&](TfsMacroArgs& a) {
                                text = a.Text(0) + "|" + a.Text(1);
                                return Variant(a.Value(0).AsInt() * 2 + a.Value(1).AsInt());
                            });
    ASSERT_TRUE(script.Compile("Variant f(int n) { int k = n + 1; return Twice(k * n); } {}"));
    // f(3) sets k to 4, and Twice evaluates k * n as 12 in f's frame. It doubles that to 24 and
    // adds the default Y of 10, giving 34.
    EXPECT_EQ(script.CallFunction("f", {Variant(3)}), Variant(34));
    // Text returns the argument's source text, and the default for Y comes back as 10.
    EXPECT_EQ(text, "k * n|10");
}

TEST(Names, ObjectsAndTheirProperties) {
    TfsScript report;
    int memo = 0;
    report.AddObject("Memo1", &memo);
    // The resolver maps a registered handle and a property name to a value, or to nullopt when it
    // does not know the property.
    report.SetPropertyResolver(
        [&](void* handle, const std::string& prop) -> std::optional<Variant> {
            if (handle == &memo && prop == "Text") return Variant("memo text");
            return std::nullopt;
        });
    TfsScript cache(&report);
    // The object is registered in report and found from cache through the parent chain, with its
    // name matched ignoring case.
    EXPECT_EQ(test::Evaluate(cache, "memo1.Text + \"!\""), Variant("memo text!"));
    // The object alone is its handle.
    EXPECT_EQ(test::Evaluate(cache, "Memo1"),
              Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&memo))));
    // An unknown property still compiles; only the call fails, naming the object as registered and
    // the property as written.
    ASSERT_TRUE(cache.Compile("Variant fr3f500() { return Memo1.Bogus; } {}"));
    EXPECT_EQ(RunError(cache, "fr3f500"), "Unknown property: 'Memo1.Bogus'");
    // Objects cannot be assigned to.
    EXPECT_FALSE(cache.Compile("{ Memo1 = 1; }"));
    EXPECT_EQ(cache.ErrorMsg(), "Left side cannot be assigned to");
}

TEST(Names, PropertyWithoutResolverIsARunError) {
    TfsScript script;
    int obj = 0;
    script.AddObject("Page1", &obj);
    ASSERT_TRUE(script.Compile("Variant f() { return Page1.Height; } {}"));
    // With no resolver set, the compile still succeeds and the property read fails at call time.
    EXPECT_EQ(RunError(script, "f"), "Unknown property: 'Page1.Height'");
}

TEST(RunErrors, AreRaisedWithShortMessages) {
    TfsScript script;
    ASSERT_TRUE(script.Compile(R"(
        Variant endless(int n) { return endless(n + 1); }
        Variant divide(double a, double b) { return a / b; }
        int onlyOne(int a) { return a; }
        {}
    )"));
    // Endless recursion is caught by the stack limit and raised as an error.
    EXPECT_EQ(RunError(script, "endless", {Variant(0)}), "Stack overflow");
    EXPECT_EQ(RunError(script, "divide", {Variant(1), Variant(0)}),
              "Floating point division by zero");
    EXPECT_EQ(RunError(script, "nope"), "Undeclared identifier: 'nope'");
    EXPECT_EQ(RunError(script, "onlyOne", {Variant(1), Variant(2)}), "Too many actual parameters");
    EXPECT_EQ(RunError(script, "onlyOne", {Variant("x")}),
              "Could not convert variant of type (String) into type (Double)");
    // The script works normally after errors.
    EXPECT_EQ(script.CallFunction("divide", {Variant(1), Variant(4)}), Variant(0.25));
}

TEST(RunErrors, ErrorInMainBlockPropagatesFromExecute) {
    TfsScript script;
    ASSERT_TRUE(script.Compile("{ int a = 1; a = a % 0; }"));
    EXPECT_THROW(script.Execute(), Exception);
}

TEST(Reentrancy, CallbackMayCompileIntoTheRunningScript) {
    // A callback that evaluates further expressions through the same script, as the report's
    // expression cache does, even replacing the function that is running.
    TfsScript cache;
    cache.AddFunction("function Calc(Expr: String): Variant", [&](std::vector<Variant>& a) {
        // Compiling fr3f0 from inside the callback replaces the very function whose call is
        // running.
        if (!cache.Compile("Variant fr3f0() { return " + a[0].AsAnsi() + "; } {}"))
            throw Exception(cache.ErrorMsg());
        return cache.CallFunction("fr3f0");
    });
    ASSERT_TRUE(cache.Compile("Variant fr3f0() { return \"<\" + Calc(\"40 + 2\") + \">\"; } {}"));
    // The running call finishes its old body, wrapping 42 in angle brackets.
    EXPECT_EQ(cache.CallFunction("fr3f0"), Variant("<42>"));
    // The second call runs the replacement compiled by Calc, which returns the bare 42.
    EXPECT_EQ(cache.CallFunction("fr3f0"), Variant(42));
}

TEST(Reentrancy, CallbackMayRemoveItself) {
    TfsScript script;
    std::size_t mark = script.Mark();
    script.AddFunction("function Once: Variant", [&](std::vector<Variant>&) {
        // mark was taken before Once and f were added, so this removes both, including the f that
        // is calling Once.
        script.RemoveSince(mark);
        return Variant("done");
    });
    ASSERT_TRUE(script.Compile("Variant f() { return Once() + \"!\"; } {}"));
    EXPECT_EQ(script.CallFunction("f"), Variant("done!"));
    EXPECT_FALSE(script.HasFunction("Once"));
}

} // namespace
} // namespace cf
