// The Tcl/Tk interpreter of the windowed mode, and the one way the program talks to it: commands given
// as lists of words (Tcl_EvalObjv), so a file name or a user's text holding "[ ] $ { }" reaches Tk as
// plain text and is never parsed as script. Everything here belongs to the UI thread.
#pragma once
#include <tcl.h>

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui::tk {

struct Font;

// A Tcl command that failed; what() holds the Tcl result, info() the Tcl call chain (errorInfo).
class TclError : public std::runtime_error {
public:
    TclError(const std::string& msg, std::string info) : std::runtime_error(msg), info_(std::move(info)) {}
    const std::string& info() const { return info_; }
private:
    std::string info_;
};

// One word of a command: a text, a number, a font or a list, held as a Tcl object with a reference.
class Word {
public:
    Word(const char* s);
    Word(std::string_view s);
    Word(const std::string& s) : Word(std::string_view(s)) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Word(I v) : Word(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(v))) {}
    Word(double v);
    Word(const Font& f);
    Word(const std::vector<std::string>& list);   // a Tcl list, one element per entry
    explicit Word(Tcl_Obj* obj);                   // takes a new reference
    Word(const Word& o);
    Word& operator=(const Word& o);
    ~Word();
    Tcl_Obj* obj() const { return obj_; }
private:
    Tcl_Obj* obj_;
};

// The Tcl list text of `words`: a valid one-command script whose words are exactly these texts.
// Used where Tk wants a script (a -command option, a binding) to call one of our commands.
std::string make_list(const std::vector<std::string>& words);
// The elements of a Tcl list text; throws TclError when it is no list.
std::vector<std::string> split_list(std::string_view list);

class Owner;

// Tells Tcl where the program lives (Tcl_FindExecutable). Called once at start, before any Interp;
// an Interp created without it makes the call itself.
void init_tcl(const char* argv0);

class Interp {
public:
    struct Options {
        bool tk = true;   // load Tk and create the root window "."; false gives plain Tcl (no display needed)
    };
    // Creates the interpreter and runs Tcl_Init (and Tk_Init). Throws TclError when either fails,
    // for example when no display can be opened.
    Interp();
    explicit Interp(Options options);
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    Tcl_Interp* raw() const { return interp_; }
    bool has_tk() const { return tk_; }

    // Runs one command given as words and returns its result; throws TclError on a Tcl error.
    std::string call(std::initializer_list<Word> words);
    std::string call(const std::vector<Word>& words);
    // The same without throwing: false on a Tcl error (its message in *error when given).
    bool try_call(std::initializer_list<Word> words, std::string* error = nullptr) noexcept;

    // Commands, timers and traces that live as long as the interpreter.
    Owner& owner() { return *owner_; }

    // Runs the event loop until the root window is destroyed (Tk) or `done` answers true.
    void run_loop();
    void run_until(const std::function<bool()>& done);

    // Shared flag that turns false when the interpreter is deleted; Owners check it before releasing.
    std::shared_ptr<const bool> alive_token() const { return alive_; }

private:
    std::string eval(int objc, Tcl_Obj* const objv[]);
    Tcl_Interp* interp_ = nullptr;
    bool tk_ = false;
    std::shared_ptr<bool> alive_;
    std::unique_ptr<Owner> owner_;
};

// Where errors caught at the boundary between Tcl and C++ go: standard error until something else
// (the journal) is installed. The reporter must not throw.
using ErrorReporter = std::function<void(std::string_view where, std::string_view what)>;
void set_error_reporter(ErrorReporter reporter);
void report_callback_error(std::string_view where, std::string_view what) noexcept;

// Runs `f` and reports any exception it throws instead of letting it cross into Tcl.
// Returns false when `f` threw.
template <class F>
bool guarded(std::string_view where, F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const TclError& e) {
        report_callback_error(where, e.info().empty() ? std::string_view(e.what()) : std::string_view(e.info()));
    } catch (const std::exception& e) {
        report_callback_error(where, e.what());
    } catch (...) {
        report_callback_error(where, "unknown exception");
    }
    return false;
}

}  // namespace kelvora::ui::tk
