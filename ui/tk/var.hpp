// A real global Tcl variable owned by C++, for widget options such as -textvariable and -variable.
// Because it is a Tcl variable, a widget and the program see the same value and write traces
// (Owner::on_write) fire for both, as Tk's own do. The variable is unset when the Var dies.
#pragma once
#include "ui/tk/interp.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kelvora::ui::tk {

class Var {
public:
    // A fresh variable with a name of its own ("::kelvora_var<N>"), set to `initial`.
    explicit Var(Interp& interp, std::string_view initial = "");
    ~Var();
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;

    // Fully qualified name, to hand to a widget option.
    const std::string& name() const { return name_; }
    Interp& interp() const { return interp_; }

    // The current value; "" when the variable has been unset meanwhile.
    std::string get() const;
    void set(std::string_view value);
    // "1"/"0" as a check button's -variable holds them; any Tcl boolean text is read.
    bool get_bool() const;
    void set_bool(bool value) { set(value ? "1" : "0"); }

private:
    Interp& interp_;
    std::shared_ptr<const bool> alive_;
    std::string name_;
};

}  // namespace kelvora::ui::tk
