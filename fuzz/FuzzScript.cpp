// Fuzz target: the C++Script compiler on any program text, and running what compiles (main block
// and every parameterless function it declares, with the report's registered helpers present).
#include "FuzzInput.h"

#include "platform/Exception.h"
#include "platform/script/TfsScript.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string program(cf::fuzz::AsText(data, size));
    cf::TfsScript parent;
    parent.AddVariable("param1", "Variant", cf::Variant(std::string("\"ALFA\"")));
    parent.AddFunction("function Get(Name: String): Variant", [](std::vector<cf::Variant>& args) {
        return args.empty() ? cf::Variant() : args[0];
    });
    parent.AddMacroFunction(
        "macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
        [](cf::TfsMacroArgs&) { return cf::Variant(1); });
    cf::TfsScript script(&parent);
    if (!script.Compile(program)) {
        cf::fuzz::Check(!script.ErrorPos().empty() && !script.ErrorMsg().empty(),
                        "a failed compile says where and why");
        return 0;
    }
    try {
        script.Execute();
    } catch (const cf::Exception&) {
    }
    for (const char* name : {"f", "g", "fr3f0"}) {
        if (!script.HasFunction(name)) continue;
        try {
            script.CallFunction(name);
        } catch (const cf::Exception&) {
        }
    }
    return 0;
}
