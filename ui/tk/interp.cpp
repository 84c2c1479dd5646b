/*
 * Wraps one Tcl interpreter: Word holds C++ values as reference-counted Tcl objects, call gathers
 * them into an objv array and eval runs it, copying out the result or throwing TclError.
 * Construction runs Tcl_Init and optionally Tk_Init, then creates the Owner and registers the UI
 * thread; destruction undoes this in reverse. Callback errors go to one shared reporter.
 */
#include "ui/tk/interp.hpp"

#include "ui/tk/font.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/post.hpp"

#include <tk.h>

#include <cstdio>
#include <mutex>

namespace kelvora::ui::tk {

namespace {

Tcl_Obj* new_text(std::string_view s) {
    return Tcl_NewStringObj(s.data(), static_cast<int>(s.size()));
}

Tcl_Obj* new_list(const std::vector<std::string>& items) {
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const auto& item : items) Tcl_ListObjAppendElement(nullptr, list, new_text(item));
    return list;
}

std::mutex reporter_mutex;
ErrorReporter& reporter() {
    static ErrorReporter r;
    return r;
}

// Shared with init_tcl, so whichever runs first passes its argument to Tcl_FindExecutable and the
// other does nothing.
std::once_flag tcl_found;

void find_executable_once() {
    std::call_once(tcl_found, [] { Tcl_FindExecutable(nullptr); });
}

}  // namespace

void init_tcl(const char* argv0) {
    std::call_once(tcl_found, [argv0] { Tcl_FindExecutable(argv0); });
}

Word::Word(const char* s) : Word(std::string_view(s)) {}
Word::Word(std::string_view s) : obj_(new_text(s)) { Tcl_IncrRefCount(obj_); }
Word::Word(double v) : obj_(Tcl_NewDoubleObj(v)) { Tcl_IncrRefCount(obj_); }
Word::Word(const Font& f) : obj_(new_list(f.words())) { Tcl_IncrRefCount(obj_); }
Word::Word(const std::vector<std::string>& list) : obj_(new_list(list)) { Tcl_IncrRefCount(obj_); }
Word::Word(Tcl_Obj* obj) : obj_(obj) { Tcl_IncrRefCount(obj_); }
Word::Word(const Word& o) : obj_(o.obj_) { Tcl_IncrRefCount(obj_); }
// The new reference is taken before the old one is dropped, so assigning a Word to itself never
// frees its object.
Word& Word::operator=(const Word& o) {
    Tcl_IncrRefCount(o.obj_);
    Tcl_DecrRefCount(obj_);
    obj_ = o.obj_;
    return *this;
}
Word::~Word() { Tcl_DecrRefCount(obj_); }

std::string make_list(const std::vector<std::string>& words) {
    Word list(words);
    int len = 0;
    // Tcl builds the quoted text; the words a and "b c" give "a {b c}", which splits back into the
    // same two words.
    const char* s = Tcl_GetStringFromObj(list.obj(), &len);
    return std::string(s, static_cast<std::size_t>(len));
}

std::vector<std::string> split_list(std::string_view text) {
    Word list(text);
    int n = 0;
    Tcl_Obj** elems = nullptr;
    if (Tcl_ListObjGetElements(nullptr, list.obj(), &n, &elems) != TCL_OK) {
        throw TclError("not a Tcl list: " + std::string(text), {});
    }
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* s = Tcl_GetStringFromObj(elems[i], &len);
        out.emplace_back(s, static_cast<std::size_t>(len));
    }
    return out;
}

Interp::Interp() : Interp(Options{}) {}

Interp::Interp(Options options) {
    find_executable_once();
    interp_ = Tcl_CreateInterp();
    // The destructor does not run when the constructor throws, so each failure path deletes the
    // interpreter itself.
    if (Tcl_Init(interp_) != TCL_OK) {
        std::string msg = Tcl_GetStringResult(interp_);
        Tcl_DeleteInterp(interp_);
        throw TclError("Tcl cannot start: " + msg, {});
    }
    if (options.tk) {
        if (Tk_Init(interp_) != TCL_OK) {
            std::string msg = Tcl_GetStringResult(interp_);
            Tcl_DeleteInterp(interp_);
            throw TclError("Tk cannot start: " + msg, {});
        }
        tk_ = true;
    }
    // Set up only after both inits succeeded; the Owner needs the alive token made on this line.
    alive_ = std::make_shared<bool>(true);
    owner_ = std::make_unique<Owner>(*this);
    detail::set_ui_thread(true);
}

Interp::~Interp() {
    // The Owner goes first, while the alive flag is still true, so it removes its commands and
    // traces from a living interpreter; other Owners then see false and skip that.
    detail::set_ui_thread(false);
    owner_.reset();
    *alive_ = false;
    Tcl_DeleteInterp(interp_);
}

std::string Interp::eval(int objc, Tcl_Obj* const objv[]) {
    if (Tcl_EvalObjv(interp_, objc, objv, TCL_EVAL_GLOBAL) != TCL_OK) {
        std::string msg = Tcl_GetStringResult(interp_);
        // The message and errorInfo are read before the result is reset; TclError copies both.
        const char* info = Tcl_GetVar2(interp_, "errorInfo", nullptr, TCL_GLOBAL_ONLY);
        Tcl_ResetResult(interp_);
        throw TclError(msg, info ? info : "");
    }
    int len = 0;
    const char* s = Tcl_GetStringFromObj(Tcl_GetObjResult(interp_), &len);
    std::string out(s, static_cast<std::size_t>(len));
    Tcl_ResetResult(interp_);
    return out;
}

std::string Interp::call(std::initializer_list<Word> words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const Word& w : words) objv.push_back(w.obj());
    return eval(static_cast<int>(objv.size()), objv.data());
}

std::string Interp::call(const std::vector<Word>& words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const Word& w : words) objv.push_back(w.obj());
    return eval(static_cast<int>(objv.size()), objv.data());
}

bool Interp::try_call(std::initializer_list<Word> words, std::string* error) noexcept {
    try {
        call(words);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void Interp::run_loop() {
    // Without Tk this returns at once; with it, events run until no main window is left.
    if (tk_) {
        while (Tk_GetNumMainWindows() > 0) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    }
}

// `done` is checked before each event, and Tcl_DoOneEvent waits when no event is pending.
void Interp::run_until(const std::function<bool()>& done) {
    while (!done()) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

void set_error_reporter(ErrorReporter r) {
    std::lock_guard lock(reporter_mutex);
    reporter() = std::move(r);
}

void report_callback_error(std::string_view where, std::string_view what) noexcept {
    try {
        ErrorReporter r;
        {
            std::lock_guard lock(reporter_mutex);
            // The reporter is copied under the lock and called outside it, so it may itself call
            // set_error_reporter without deadlock.
            r = reporter();
        }
        if (r) {
            r(where, what);
            return;
        }
    } catch (...) {
    }
    std::fprintf(stderr, "Error in %.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
                 static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
}

std::vector<std::string> Font::words() const {
    // For example {"DejaVu Sans Mono", 9, {"bold"}} gives three words, and tcl() gives "{DejaVu
    // Sans Mono} 9 bold".
    std::vector<std::string> w{family, std::to_string(size)};
    w.insert(w.end(), styles.begin(), styles.end());
    return w;
}

std::string Font::tcl() const { return make_list(words()); }

}  // namespace kelvora::ui::tk
