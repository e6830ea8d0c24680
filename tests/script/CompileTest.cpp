// Compiling C++Script programs: the shapes the report builds, main blocks, and compile errors.
#include "ScriptTestHelpers.h"

#include "platform/Exception.h"
#include "platform/script/TfsScript.h"

#include <gtest/gtest.h>

#include <string>

namespace cf {
namespace {

// Drives TfsScript::Compile over the program shapes this code feeds it: a cached expression
// function named fr3f plus a number followed by an empty main block, a main block alone, and
// functions with parameters. It checks that successive compiles add to the same script and that a
// failed compile leaves the script as it was. It also checks how declared types convert stored
// values, and the position and message of each compile error. The last tests pin the limits on
// nesting and on long operator chains, so deep input raises an error instead of overflowing the
// stack.
TEST(CompileProgram, CachedExpressionFunctionReturnsItsValue) {
    TfsScript script;
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return \"ALFA\"; } {}"));
    EXPECT_TRUE(script.ErrorMsg().empty());
    // The trailing {} is an empty main block, which the script reports as having no statements.
    EXPECT_FALSE(script.MainHasStatements());
    EXPECT_TRUE(script.HasFunction("fr3f0"));
    EXPECT_EQ(script.CallFunction("fr3f0"), Variant("ALFA"));
    // Calling again runs the same compiled function.
    EXPECT_EQ(script.CallFunction("FR3F0"), Variant("ALFA"));
}

TEST(CompileProgram, TemplateScriptIsAnEmptyMainBlock) {
    TfsScript script;
    // The text has CR LF line breaks around the braces and names the language explicitly.
    ASSERT_TRUE(script.Compile("\r\n{\r\n\r\n}\r\n", "C++Script"));
    EXPECT_FALSE(script.MainHasStatements());
    script.Execute();
    Variant v;
    // Running an empty main block declares no values.
    EXPECT_FALSE(script.FindValue("anything", v));
}

TEST(CompileProgram, LaterCompilesKeepEarlierFunctions) {
    // The expression cache compiles one function per expression into the same script.
    TfsScript script;
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return 1; } {}"));
    ASSERT_TRUE(script.Compile("Variant fr3f1() { return \"two\"; } {}"));
    EXPECT_EQ(script.CallFunction("fr3f0"), Variant(1));
    EXPECT_EQ(script.CallFunction("fr3f1"), Variant("two"));
    // Compiling a function of the same name replaces it.
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return 5; } {}"));
    EXPECT_EQ(script.CallFunction("fr3f0"), Variant(5));
}

TEST(CompileProgram, FailedCompileAddsNothingAndKeepsWhatWasThere) {
    TfsScript script;
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return 1; } { int kept = 4; }"));
    script.Execute();
    // fr3f1 on its own is valid, but bad refers to an undeclared name, and neither function is
    // kept: a compile adds either everything or nothing.
    EXPECT_FALSE(script.Compile("Variant fr3f1() { return 2; } Variant bad() { return nope; } {}"));
    EXPECT_FALSE(script.HasFunction("fr3f1"));
    EXPECT_FALSE(script.HasFunction("bad"));
    EXPECT_EQ(script.CallFunction("fr3f0"), Variant(1));
    Variant kept;
    // kept is a variable set by the earlier main block, and it survives the failed compile.
    ASSERT_TRUE(script.FindValue("kept", kept));
    EXPECT_EQ(kept, Variant(4));
    // A following good compile clears the error.
    ASSERT_TRUE(script.Compile("{}"));
    EXPECT_TRUE(script.ErrorMsg().empty());
    EXPECT_TRUE(script.ErrorPos().empty());
}

TEST(CompileProgram, RemoveFunctionDropsOnlyThatFunction) {
    TfsScript script;
    ASSERT_TRUE(script.Compile("Variant fr3f0() { return 1; } Variant fr3f1() { return 2; } {}"));
    // Removal matches the name ignoring case, and calling the removed function afterwards throws.
    script.RemoveFunction("FR3F0");
    EXPECT_FALSE(script.HasFunction("fr3f0"));
    EXPECT_THROW(script.CallFunction("fr3f0"), Exception);
    EXPECT_EQ(script.CallFunction("fr3f1"), Variant(2));
}

TEST(CompileProgram, UnknownLanguageFails) {
    TfsScript script;
    EXPECT_FALSE(script.Compile("begin end.", "PascalScript"));
    EXPECT_EQ(script.ErrorMsg(), "Unknown script language: 'PascalScript'");
    // The language name is matched ignoring case.
    EXPECT_TRUE(script.Compile("{}", "c++script"));
}

TEST(CompileProgram, MainBlockRunsStatementsAndKeepsItsVariables) {
    TfsScript script;
    // Value is declared outside the program, so the main block can assign to it without declaring
    // it.
    script.AddVariable("Value", "Variant", Variant());
    ASSERT_TRUE(script.Compile(R"(
        {
          int a = 1;
          Variant v;
          if (a == 1) v = "one"; else v = "other";
          if (a != 1) { v = "never"; }
          Value = v + a;
          {
            int inner = 10;
            a = a + inner;
          }
        })"))
        << script.ErrorPos() << " " << script.ErrorMsg();
    EXPECT_TRUE(script.MainHasStatements());
    script.Execute();
    Variant v;
    ASSERT_TRUE(script.FindValue("Value", v));
    // v holds the string one and a is 1, so the sum concatenates to one1.
    EXPECT_EQ(v, Variant("one1"));
    ASSERT_TRUE(script.FindValue("v", v));
    EXPECT_EQ(v, Variant("one"));
    ASSERT_TRUE(script.FindValue("A", v));
    // a was 1 and the nested block added inner's 10. The lookup by A also shows that variable
    // names ignore case.
    EXPECT_EQ(v, Variant(11));
    // A variable of a nested block is not a script variable.
    EXPECT_FALSE(script.FindValue("inner", v));
}

TEST(CompileProgram, DeclaredTypesConvertWhatIsStored) {
    TfsScript script;
    ASSERT_TRUE(script.Compile(
        "{ int n = 2.6; String s = 5; bool b = 1; double d = 3; int zero; String empty; }"));
    script.Execute();
    Variant v;
    ASSERT_TRUE(script.FindValue("n", v));
    // An int initialised with 2.6 holds 3, so the conversion rounds rather than truncates.
    EXPECT_EQ(v, Variant(3));
    ASSERT_TRUE(script.FindValue("s", v));
    EXPECT_EQ(v, Variant("5"));
    ASSERT_TRUE(script.FindValue("b", v));
    EXPECT_EQ(v, Variant(true));
    ASSERT_TRUE(script.FindValue("d", v));
    EXPECT_EQ(v, Variant(3.0));
    // Variables declared without an initialiser start at their type's empty value: 0 for int and
    // an empty string for String.
    ASSERT_TRUE(script.FindValue("zero", v));
    EXPECT_EQ(v, Variant(0));
    ASSERT_TRUE(script.FindValue("empty", v));
    EXPECT_EQ(v, Variant(std::string()));
}

TEST(CompileProgram, FunctionsTakeParametersDefaultsAndCallEachOther) {
    TfsScript script;
    ASSERT_TRUE(script.Compile(R"(
        // twice calls a function defined after it
        Variant twice(int x) { return helper(x) * 2; }
        int helper(int y) { int z = y + 1; return z; }
        Variant greet(String who, String greeting = "Hello") { return greeting + ", " + who; }
        int fact(int n) { if (n <= 1) return 1; return n * fact(n - 1); }
        void nothing() { return; }
        {}
    )")) << script.ErrorPos()
         << " " << script.ErrorMsg();
    // twice(4) is helper(4) * 2, where helper returns 4 + 1, giving 10.
    EXPECT_EQ(script.CallFunction("twice", {Variant(4)}), Variant(10));
    // With only one argument, the default greeting fills the second parameter.
    EXPECT_EQ(script.CallFunction("greet", {Variant("Ana")}), Variant("Hello, Ana"));
    EXPECT_EQ(script.CallFunction("greet", {Variant("Ana"), Variant("Hi")}), Variant("Hi, Ana"));
    // fact recurses ten levels deep, and 10! is 3628800.
    EXPECT_EQ(script.CallFunction("fact", {Variant(10)}), Variant(3628800));
    // Parameter types convert the arguments: "7" arrives as the integer 7.
    EXPECT_EQ(script.CallFunction("helper", {Variant("7")}), Variant(8));
    // A void function returns null.
    EXPECT_TRUE(script.CallFunction("nothing").IsNull());
}

TEST(CompileProgram, KeywordsAndTypeNamesIgnoreCase) {
    TfsScript script;
    ASSERT_TRUE(script.Compile("VARIANT Fr3F0() { RETURN TRUE; } { IF (FALSE) ; ELSE ; }"))
        << script.ErrorPos() << " " << script.ErrorMsg();
    EXPECT_EQ(script.CallFunction("fr3f0"), Variant(true));
}

struct CompileErrorCase {
    const char* Label;
    std::string Text;
    std::string Pos;
    std::string Message;
};

// Prints only the label, so a failing case is named in gtest output instead of being dumped field
// by field.
std::ostream& operator<<(std::ostream& os, const CompileErrorCase& c) {
    return os << c.Label;
}

class CompileErrors : public ::testing::TestWithParam<CompileErrorCase> {};

TEST_P(CompileErrors, ReportPositionAndMessage) {
    TfsScript script;
    // Value is declared so that the cases using it fail for the reason they test, not because it
    // is undeclared.
    script.AddVariable("Value", "Variant", Variant());
    EXPECT_FALSE(script.Compile(GetParam().Text));
    // Positions are line:column, both counted from 1, at the first character of the offending
    // token. In the first case param3 starts at column 26.
    EXPECT_EQ(script.ErrorPos(), GetParam().Pos);
    EXPECT_EQ(script.ErrorMsg(), GetParam().Message);
}

// In missing_semicolon, 1:24 is the closing brace found where the semicolon was expected. In
// unclosed_main, 1:2 lies just past the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Programs, CompileErrors,
    ::testing::Values(
        CompileErrorCase{"undeclared_in_cached_expression", "Variant fr3f0() { return param3; } {}",
                         "1:26", "Undeclared identifier: 'param3'"},
        CompileErrorCase{"undeclared_on_later_line", "\r\n{\r\n  int a = 1;\r\n  a = zz + 1;\r\n}",
                         "4:7", "Undeclared identifier: 'zz'"},
        CompileErrorCase{"undeclared_assignment_target", "{ a = 1; }", "1:3",
                         "Undeclared identifier: 'a'"},
        CompileErrorCase{"local_of_other_function",
                         "int f() { int x = 1; return x; } int g() { return x; } {}", "1:51",
                         "Undeclared identifier: 'x'"},
        CompileErrorCase{"missing_semicolon", "Variant f() { return 1 } {}", "1:24",
                         "';' expected"},
        CompileErrorCase{"missing_operand", "Variant f() { return (1 + ); } {}", "1:27",
                         "Expression expected"},
        CompileErrorCase{"empty_return_expression", "Variant f() { return *; } {}", "1:22",
                         "Expression expected"},
        CompileErrorCase{"redeclared_local", "{ int a = 1; int a = 2; }", "1:18",
                         "Identifier redeclared: 'a'"},
        CompileErrorCase{"redeclared_function_other_case",
                         "int f() { return 1; } int F() { return 2; } {}", "1:27",
                         "Identifier redeclared: 'F'"},
        CompileErrorCase{"missing_paren", "{ if (1 { } }", "1:9", "')' expected"},
        CompileErrorCase{"unclosed_main", "{", "1:2", "'}' expected"},
        CompileErrorCase{"text_after_main", "{ } x", "1:5", "End of text expected"},
        CompileErrorCase{"statement_before_main", "return 1;", "1:1", "'{' expected"},
        CompileErrorCase{"assign_to_literal", "{ 1 = 2; }", "1:3",
                         "Left side cannot be assigned to"},
        CompileErrorCase{"too_few_arguments", "Variant f(int a) { return a; } { f(); }", "1:34",
                         "Not enough actual parameters"},
        CompileErrorCase{"too_many_arguments", "Variant f(int a) { return a; } { f(1, 2); }",
                         "1:34", "Too many actual parameters"},
        CompileErrorCase{"unterminated_comment", "{ /* never closed }", "1:3",
                         "Unterminated comment"},
        CompileErrorCase{"stray_character", "{ 1 # 1; }", "1:5", "Unexpected character: '#'"},
        CompileErrorCase{"apostrophe_outside_literal", "{ 'a'; }", "1:3",
                         "Unexpected character: '''"},
        CompileErrorCase{"property_of_a_variable", "{ Value.Text; }", "1:8", "Object expected"},
        CompileErrorCase{"call_of_a_variable", "{ Value(1); }", "1:3", "'Value' is not a function"},
        CompileErrorCase{"junk_after_return", "{ return; } junk", "1:13", "End of text expected"},
        CompileErrorCase{"number_glued_to_name", "{ 12ab; }", "1:3", "Invalid number"},
        CompileErrorCase{"keyword_as_name", "{ int if = 1; }", "1:7", "Identifier expected"}),
    [](const ::testing::TestParamInfo<CompileErrorCase>& info) { return info.param.Label; });

TEST(CompileErrorsDepth, DeepNestingIsRefusedNotCrashed) {
    TfsScript script;
    std::string deep =
        "Variant f() { return " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; } {}";
    // The 5000 nested parentheses are refused with a message, while the 50 levels below still
    // evaluate.
    EXPECT_FALSE(script.Compile(deep));
    EXPECT_EQ(script.ErrorMsg(), "Expression too complex");
    // Moderate nesting is fine.
    std::string fine = std::string(50, '(') + "2" + std::string(50, ')');
    EXPECT_EQ(test::Evaluate(script, fine), Variant(2));
}

// A chain of operators is parsed in a loop but evaluated one level per operator: a long one is
// refused when run, not allowed to exhaust the stack (found by fuzzing).
TEST(CompileErrorsDepth, LongOperatorChainIsRefusedWhenRunNotCrashed) {
    TfsScript script;
    std::string chain = "1";
    // Operators alternate between * and + to build 1*1+1*1+1 and so on, with 20000 operators in
    // all.
    for (int i = 0; i < 20000; ++i)
        chain += i % 2 ? "+1" : "*1";
    try {
        test::Evaluate(script, chain);
        ADD_FAILURE() << "did not raise";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Stack overflow");
    }
    // The limit counts over calls: a short chain in a deep call does not add up past it.
    std::string moderate = "1";
    for (int i = 0; i < 500; ++i)
        moderate += "+1";
    // 500 additions of 1 to the starting 1 give 501.
    EXPECT_EQ(test::Evaluate(script, moderate), Variant(501));
    ASSERT_TRUE(
        script.Compile("Variant g(int n) { if (n > 0) return g(n - 1) + 1 + 1; return 0; } {}"));
    // g(60) recurses 61 levels and adds 2 at each of the 60 levels where n is above 0, giving 120.
    EXPECT_EQ(script.CallFunction("g", {Variant(60)}), Variant(120));
}

} // namespace
} // namespace cf
