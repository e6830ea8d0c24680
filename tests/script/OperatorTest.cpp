// Expression operators: arithmetic, joining texts, comparisons, logic and their precedence.
#include "ScriptTestHelpers.h"

#include "platform/script/EDivByZero.h"
#include "platform/script/EZeroDivide.h"
#include "platform/Exception.h"
#include "platform/script/TfsScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace cf {
namespace {

struct OperatorCase {
    const char* Label;
    std::string Expression;
    Variant Expected;
};

std::ostream& operator<<(std::ostream& os, const OperatorCase& c) {
    return os << c.Label;
}

class Operators : public ::testing::TestWithParam<OperatorCase> {};

// Each case gets a fresh script, and Evaluate wraps the expression in its own numbered function,
// so no case can see state left by another.
TEST_P(Operators, GiveValueOfExpectedKind) {
    TfsScript script;
    Variant v = test::Evaluate(script, GetParam().Expression);
    // Variant equality compares the kind too: 3 and 3.0 differ.
    EXPECT_EQ(v, GetParam().Expected) << test::Describe(v);
}

// The cases pin down rules that are easy to break. "/" always gives a real, even for 8 / 2 (4.0).
// "+" joins as soon as either side is text and groups from the left: "a" + 1 gives "a1", then
// "a12", while 1 + 2 gives 3, then "3a". An integer sum or product past the int64 maximum becomes
// a real instead of wrapping. "\xE9" > "z" holds only because bytes compare unsigned (0xE9 >
// 0x7A). null spreads through "+" but compares below every number.
INSTANTIATE_TEST_SUITE_P(
    Table, Operators,
    ::testing::Values(OperatorCase{"int_add", "1 + 2", Variant(3)},
                      OperatorCase{"int_real_add", "1 + 2.5", Variant(3.5)},
                      OperatorCase{"join", R"("a" + "b")", Variant("ab")},
                      OperatorCase{"text_plus_int", R"("n=" + 5)", Variant("n=5")},
                      OperatorCase{"int_plus_text", R"(5 + "x")", Variant("5x")},
                      OperatorCase{"real_plus_text", R"(2.5 + "x")", Variant("2.5x")},
                      OperatorCase{"bool_plus_text", R"("is " + true)", Variant("is True")},
                      OperatorCase{"left_assoc_join", R"("a" + 1 + 2)", Variant("a12")},
                      OperatorCase{"sum_then_join", R"(1 + 2 + "a")", Variant("3a")},
                      OperatorCase{"sub", "7 - 10", Variant(-3)},
                      OperatorCase{"sub_left_assoc", "10 - 4 - 3", Variant(3)},
                      OperatorCase{"mul", "6 * 7", Variant(42)},
                      OperatorCase{"div_is_real", "7 / 2", Variant(3.5)},
                      OperatorCase{"div_exact_is_real", "8 / 2", Variant(4.0)},
                      OperatorCase{"mod", "7 % 3", Variant(1)},
                      OperatorCase{"mod_negative", "-7 % 3", Variant(-1)},
                      OperatorCase{"min_mod_minus_one", "(-9223372036854775807 - 1) % -1",
                                   Variant(0)},
                      OperatorCase{"precedence", "2 + 3 * 4", Variant(14)},
                      OperatorCase{"parentheses", "(2 + 3) * 4", Variant(20)},
                      OperatorCase{"unary_minus", "-(2 + 3)", Variant(-5)},
                      OperatorCase{"double_minus", "- -4", Variant(4)},
                      OperatorCase{"unary_minus_real", "-1.5", Variant(-1.5)},
                      OperatorCase{"int_overflow_to_real", "9223372036854775807 + 1",
                                   Variant(9223372036854775808.0)},
                      OperatorCase{"mul_overflow_to_real", "4611686018427387904 * 4",
                                   Variant(18446744073709551616.0)},
                      OperatorCase{"hex_int", "0x10 + 0", Variant(16)},
                      OperatorCase{"exponent", "1.5e2", Variant(150.0)},
                      OperatorCase{"not_true", "!true", Variant(false)},
                      OperatorCase{"not_zero", "!0", Variant(true)},
                      OperatorCase{"eq_int", "1 == 1", Variant(true)},
                      OperatorCase{"eq_int_real", "1 == 1.0", Variant(true)},
                      OperatorCase{"eq_text", R"("a" == "a")", Variant(true)},
                      OperatorCase{"ne_text", R"("a" != "b")", Variant(true)},
                      OperatorCase{"eq_text_case_matters", R"("a" == "A")", Variant(false)},
                      OperatorCase{"lt_text", R"("a" < "b")", Variant(true)},
                      OperatorCase{"text_bytes_unsigned", R"("\xE9" > "z")", Variant(true)},
                      OperatorCase{"text_number_compare", R"("5" == 5)", Variant(true)},
                      OperatorCase{"le", "2 <= 2", Variant(true)},
                      OperatorCase{"ge", "3 >= 4", Variant(false)},
                      OperatorCase{"gt_real", "2.5 > 2", Variant(true)},
                      OperatorCase{"lt_binds_tighter_than_eq", "1 < 2 == true", Variant(true)},
                      OperatorCase{"and", "1 < 2 && 2 < 3", Variant(true)},
                      OperatorCase{"or", "1 > 2 || 2 > 3", Variant(false)},
                      OperatorCase{"and_before_or", "true || false && false", Variant(true)},
                      OperatorCase{"null", "null", Variant()},
                      OperatorCase{"null_eq_null", "null == null", Variant(true)},
                      OperatorCase{"null_ne_zero", "null != 0", Variant(true)},
                      OperatorCase{"null_below_all", "null < -1000", Variant(true)},
                      OperatorCase{"null_in_arithmetic", "null + 1", Variant()},
                      OperatorCase{"null_in_join", R"("a" + null)", Variant()}),
    [](const ::testing::TestParamInfo<OperatorCase>& info) { return info.param.Label; });

// Touch counts its calls, so the count shows whether the right side of && and || was evaluated.
TEST(OperatorLogic, RightSideRunsOnlyWhenNeeded) {
    TfsScript script;
    int calls = 0;
    // The declaration string gives the script-side signature. The lambda ignores its argument
    // vector because Touch takes no arguments.
    script.AddFunction("function Touch: Boolean", [&](std::vector<Variant>&) {
        ++calls;
        return Variant(true);
    });
    EXPECT_EQ(test::Evaluate(script, "false && Touch()"), Variant(false));
    EXPECT_EQ(test::Evaluate(script, "true || Touch()"), Variant(true));
    // Both forms above settle the result from the left side alone, so Touch must not have run yet.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(test::Evaluate(script, "true && Touch()"), Variant(true));
    // Touch is named without parentheses here and still runs, which is the second of the two calls
    // counted next.
    EXPECT_EQ(test::Evaluate(script, "false || Touch"), Variant(true));
    EXPECT_EQ(calls, 2);
}

// "/" is always real division, so even the integer forms 1 / 0 and 0 / 0 raise EZeroDivide rather
// than the integer error.
TEST(OperatorErrors, FloatDivisionByZeroIsItsOwnError) {
    TfsScript script;
    for (const char* expr : {"1 / 0", "1.5 / 0.0", "0 / 0"}) {
        try {
            test::Evaluate(script, expr);
            // ADD_FAILURE rather than FAIL, so the loop goes on to check the remaining
            // expressions.
            ADD_FAILURE() << expr << " did not raise";
        } catch (const EZeroDivide& e) {
            EXPECT_STREQ(e.what(), "Floating point division by zero") << expr;
        }
    }
}

// "%" stays in integers, so a zero divisor must raise EDivByZero with its own message.
TEST(OperatorErrors, IntegerRemainderByZeroIsDivisionByZero) {
    TfsScript script;
    try {
        test::Evaluate(script, "7 % 0");
        ADD_FAILURE() << "did not raise";
    } catch (const EZeroDivide&) {
        // The EZeroDivide handler is placed before the EDivByZero one, so a floating-point error
        // is caught and reported here instead of reaching the check below.
        ADD_FAILURE() << "must not be the floating-point error";
    } catch (const EDivByZero& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
}

// "*" converts text to a double. "abc" fails that conversion, while "4" becomes 4.0, so the
// product is the real 8.0, not the integer 8.
TEST(OperatorErrors, TextThatIsNoNumberCannotBeMultiplied) {
    TfsScript script;
    try {
        test::Evaluate(script, R"("abc" * 2)");
        ADD_FAILURE() << "did not raise";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Double)");
    }
    EXPECT_EQ(test::Evaluate(script, R"("4" * 2)"), Variant(8.0));
}

// The remainder needs integers: a real beyond the 64-bit range has none (found by fuzzing).
TEST(OperatorErrors, RemainderOfARealBeyondTheIntegerRangeIsAnOverflow) {
    TfsScript script;
    // The cases cover a huge left operand, a huge divisor, a negative real reached by arithmetic,
    // and text that converts to a huge real. Each must raise, and the message is checked only by
    // substring.
    for (const char* expression : {"1e300 % 7", "7 % -1e30", "(0 - 1e19) % 3", R"("1e40" % 2)"}) {
        try {
            test::Evaluate(script, expression);
            ADD_FAILURE() << expression << " did not raise";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Overflow while converting variant"), std::string::npos)
                << expression << ": " << e.what();
        }
    }
    // 9.2e18 is still below the int64 maximum (about 9.22e18), so it converts. The remainder is
    // then taken in integers and gives int64 0.
    EXPECT_EQ(test::Evaluate(script, "9.2e18 % 10"), Variant(std::int64_t{0}));
}

} // namespace
} // namespace cf
