// The report script: name registry, compilation and calls.
#include "platform/script/TfsScript.h"

#include "platform/script/detail/CompileError.h"
#include "platform/script/detail/DeclarationParser.h"
#include "platform/script/detail/Evaluator.h"
#include "platform/script/detail/FunctionDef.h"
#include "platform/script/detail/NameKey.h"
#include "platform/script/detail/Parser.h"
#include "platform/script/detail/ScriptItem.h"
#include "platform/script/detail/ScriptType.h"

#include "platform/Exception.h"

#include <algorithm>

namespace cf {

using detail::ScriptItem;

TfsScript::TfsScript(TfsScript* parent) : m_parent(parent) {}

TfsScript::~TfsScript() = default;

void TfsScript::Append(std::unique_ptr<ScriptItem> item) {
    // The key is set before indexing. The index points at the newest item of a name, and older
    // items of that name stay in m_items, shadowed.
    item->Key = detail::NameKey(item->Name);
    m_index[item->Key] = item.get();
    m_items.push_back(std::move(item));
}

void TfsScript::RebuildIndex() {
    // Walking in insertion order lets later items overwrite earlier ones, so the index again names
    // the newest item of each key. Needed after erasing, since erased items leave dangling
    // pointers.
    m_index.clear();
    for (const auto& item : m_items)
        m_index[item->Key] = item.get();
}

TfsScript::Found TfsScript::FindItem(const std::string& key) const {
    // Searches this script, then each parent in turn; the nearest holder wins. Owner is returned
    // so that calls run in the script that holds the item.
    for (const TfsScript* script = this; script; script = script->m_parent) {
        auto it = script->m_index.find(key);
        if (it != script->m_index.end()) return {it->second, const_cast<TfsScript*>(script)};
    }
    return {};
}

std::optional<Variant> TfsScript::ResolveProperty(void* handle, const std::string& property) const {
    for (const TfsScript* script = this; script; script = script->m_parent)
        if (script->m_resolver) return script->m_resolver(handle, property);
    return std::nullopt;
}

void TfsScript::AddObject(const std::string& name, void* handle) {
    auto item = std::make_unique<ScriptItem>();
    item->ItemKind = ScriptItem::Kind::Object;
    item->Name = name;
    item->Handle = handle;
    Append(std::move(item));
}

void TfsScript::AddVariable(const std::string& name, const std::string& typeName,
                            const Variant& value) {
    auto item = std::make_unique<ScriptItem>();
    item->ItemKind = ScriptItem::Kind::Variable;
    item->Name = name;
    item->TypeName = typeName;
    item->Type = detail::RegisteredType(typeName);
    item->Value = value;
    Append(std::move(item));
}

void TfsScript::SetVariable(const std::string& name, const Variant& value) {
    Found found = FindItem(detail::NameKey(name));
    if (!found.Item) {
        // An unknown name adds the variable to this script, never to a parent.
        AddVariable(name, "Variant", value);
        return;
    }
    if (found.Item->ItemKind != ScriptItem::Kind::Variable)
        throw Exception("'" + name + "' is not a variable");
    // The value is converted to the variable's type, which may be held by a parent script.
    found.Item->Value = detail::ConvertTo(found.Item->Type, value);
}

void TfsScript::AddFunction(const std::string& declaration, FunctionCallback fn) {
    if (!fn) throw Exception("No callback for '" + declaration + "'");
    auto item = std::make_unique<ScriptItem>();
    item->ItemKind = ScriptItem::Kind::Function;
    // ParseDeclaration throws on a declaration it cannot read, and nothing is appended then.
    item->Signature = detail::ParseDeclaration(declaration);
    item->Name = item->Signature.Name;
    item->Callback = std::move(fn);
    Append(std::move(item));
}

void TfsScript::AddMacroFunction(const std::string& declaration, MacroCallback fn) {
    if (!fn) throw Exception("No callback for '" + declaration + "'");
    auto item = std::make_unique<ScriptItem>();
    item->ItemKind = ScriptItem::Kind::Function;
    item->Signature = detail::ParseDeclaration(declaration);
    // A macro is a Function item like any other; IsMacro and MacroCallback are what set it apart.
    item->Signature.IsMacro = true;
    item->Name = item->Signature.Name;
    item->MacroCallback = std::move(fn);
    Append(std::move(item));
}

void TfsScript::RemoveSince(std::size_t mark) {
    // A mark of 3 with 5 items erases items 3 and 4; a mark at or past the end changes nothing.
    if (mark >= m_items.size()) return;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(mark), m_items.end());
    RebuildIndex();
}

void TfsScript::Clear() {
    m_items.clear();
    m_index.clear();
    // The parent and the property resolver are kept.
    m_main.reset();
    m_errorPos.clear();
    m_errorMsg.clear();
}

bool TfsScript::Compile(const std::string& text, const std::string& language) {
    // Cleared first so that a successful compile leaves both empty.
    m_errorPos.clear();
    m_errorMsg.clear();
    if (!detail::SameName(language, "C++Script")) {
        m_errorPos = "1:1";
        m_errorMsg = "Unknown script language: '" + language + "'";
        return false;
    }
    detail::CompiledProgram program;
    try {
        // For each name, tells the parser whether this script or a parent holds it as a variable,
        // an object or a function (with its signature); unknown names come back as a default
        // ExternalName.
        detail::Parser parser(text, [this](const std::string& key) {
            detail::ExternalName ext;
            Found found = FindItem(key);
            if (!found.Item) return ext;
            switch (found.Item->ItemKind) {
            case ScriptItem::Kind::Variable:
                ext.NameKind = detail::ExternalName::Kind::Variable;
                break;
            case ScriptItem::Kind::Object:
                ext.NameKind = detail::ExternalName::Kind::Object;
                break;
            case ScriptItem::Kind::Function:
            case ScriptItem::Kind::ScriptFunction:
                ext.NameKind = detail::ExternalName::Kind::Function;
                ext.Signature = &found.Item->Signature;
                break;
            }
            return ext;
        });
        program = parser.Parse();
    } catch (const detail::CompileError& e) {
        m_errorPos = std::to_string(e.Line()) + ":" + std::to_string(e.Column());
        m_errorMsg = e.what();
        return false;
    }

    // Functions replace those of the same name held here, in place; new ones are appended.
    for (auto& def : program.Functions) {
        std::string key = detail::NameKey(def->Signature.Name);
        auto it = m_index.find(key);
        // Replaced in place only when this script's newest item of that name is a script function.
        // A registered function, or a name held only by a parent, gets a new item that shadows it.
        if (it != m_index.end() && it->second->ItemKind == ScriptItem::Kind::ScriptFunction) {
            it->second->Name = def->Signature.Name;
            it->second->Signature = def->Signature;
            it->second->Definition = def;
            continue;
        }
        auto item = std::make_unique<ScriptItem>();
        item->ItemKind = ScriptItem::Kind::ScriptFunction;
        item->Name = def->Signature.Name;
        item->Signature = def->Signature;
        item->Definition = def;
        Append(std::move(item));
    }
    for (const auto& global : program.Globals) {
        std::string key = detail::NameKey(global.Name);
        auto it = m_index.find(key);
        // A variable of that name, registered ones included, takes the new type and is reset to
        // its default on every compile.
        if (it != m_index.end() && it->second->ItemKind == ScriptItem::Kind::Variable) {
            it->second->Type = global.Type;
            it->second->Value = detail::DefaultValue(global.Type);
            continue;
        }
        auto item = std::make_unique<ScriptItem>();
        item->ItemKind = ScriptItem::Kind::Variable;
        item->Name = global.Name;
        item->Type = global.Type;
        item->Value = detail::DefaultValue(global.Type);
        Append(std::move(item));
    }
    // The old main block is dropped here unless Execute still holds it.
    m_main = std::move(program.Main);
    return true;
}

bool TfsScript::MainHasStatements() const {
    return m_main && m_main->StatementCount() > 0;
}

void TfsScript::Execute() {
    if (!m_main) return;
    // Keep the block alive while it runs, even if it compiles a new program.
    std::shared_ptr<const detail::FunctionDef> main = m_main;
    std::vector<Variant> noArgs;
    // The main block runs as a function with no arguments, evaluated against this script.
    detail::Evaluator(*this).Call(*main, noArgs);
}

bool TfsScript::HasFunction(const std::string& name) const {
    Found found = FindItem(detail::NameKey(name));
    return found.Item && found.Item->IsCallable();
}

void TfsScript::RemoveFunction(const std::string& name) {
    std::string key = detail::NameKey(name);
    // Only this script's items are searched; every callable of that name goes, while variables and
    // objects of the same name stay.
    auto removed = std::remove_if(m_items.begin(), m_items.end(), [&](const auto& item) {
        return item->Key == key && item->IsCallable();
    });
    if (removed == m_items.end()) return;
    m_items.erase(removed, m_items.end());
    RebuildIndex();
}

Variant TfsScript::CallFunction(const std::string& name, std::vector<Variant> args) {
    Found found = FindItem(detail::NameKey(name));
    if (!found.Item) throw Exception("Undeclared identifier: '" + name + "'");
    if (!found.Item->IsCallable()) throw Exception("'" + name + "' is not a function");
    // Runs the callee in the script that holds it, which may be a parent.
    return detail::Evaluator::CallItem(*found.Owner, *found.Item, std::move(args));
}

bool TfsScript::FindValue(const std::string& name, Variant& out) const {
    Found found = FindItem(detail::NameKey(name));
    if (!found.Item) return false;
    switch (found.Item->ItemKind) {
    case ScriptItem::Kind::Variable:
        out = found.Item->Value;
        return true;
    case ScriptItem::Kind::Object:
        out =
            Variant(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(found.Item->Handle)));
        return true;
    case ScriptItem::Kind::Function:
    case ScriptItem::Kind::ScriptFunction:
        // Functions have no value here; the call falls through to false.
        break;
    }
    return false;
}

} // namespace cf
