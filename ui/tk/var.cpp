/*
 * Wraps one global Tcl variable with a unique name. Its name comes from a process-wide counter,
 * get and set go through Tcl objects on the global name, and the destructor unsets the variable
 * only while the interpreter's alive token still reads true.
 */
#include "ui/tk/var.hpp"

#include <atomic>

namespace kelvora::ui::tk {

namespace {
// Starts at 1 and is atomic, so every Var in the process gets a distinct name that is never
// reused.
std::atomic<std::uint64_t> next_var{1};
}

// If set throws here, the Var is never constructed and its destructor does not run.
Var::Var(Interp& interp, std::string_view initial)
    : interp_(interp), alive_(interp.alive_token()), name_("::kelvora_var" + std::to_string(next_var++)) {
    set(initial);
}

Var::~Var() {
    if (*alive_) Tcl_UnsetVar2(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
}

std::string Var::get() const {
    Tcl_Obj* v = Tcl_GetVar2Ex(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
    // A null result means the variable was unset, which reads as "".
    if (!v) return {};
    int len = 0;
    // The length is taken from the object, so embedded NUL bytes survive.
    const char* s = Tcl_GetStringFromObj(v, &len);
    return std::string(s, static_cast<std::size_t>(len));
}

void Var::set(std::string_view value) {
    Tcl_Obj* v = Tcl_NewStringObj(value.data(), static_cast<int>(value.size()));
    // TCL_LEAVE_ERR_MSG leaves the failure text, for example from a write trace, in the result. It
    // is copied and then reset so the interpreter keeps no stale error.
    if (!Tcl_SetVar2Ex(interp_.raw(), name_.c_str(), nullptr, v, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
        std::string msg = Tcl_GetStringResult(interp_.raw());
        Tcl_ResetResult(interp_.raw());
        throw TclError(msg, {});
    }
}

bool Var::get_bool() const {
    Tcl_Obj* v = Tcl_GetVar2Ex(interp_.raw(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY);
    int b = 0;
    // The null interpreter leaves no error message behind. An unset variable or non-boolean text
    // reads as false.
    if (!v || Tcl_GetBooleanFromObj(nullptr, v, &b) != TCL_OK) return false;
    return b != 0;
}

}  // namespace kelvora::ui::tk
