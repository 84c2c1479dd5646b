// The bookkeeping of one window or dialog: the Tcl commands, timers and variable traces it created.
// When the Owner dies it deletes its commands, cancels its timers and removes its traces, so no
// callback ever runs into a C++ object that is gone. An Owner must not outlive its Interp's thread
// of use; if the interpreter is deleted first, only the timers are cancelled.
#pragma once
#include "ui/tk/interp.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace kelvora::ui::tk {

class Var;

// Arguments a Tcl command received after its own name.
using Args = std::vector<std::string>;

// Posts work to the UI thread on behalf of an Owner: the work is dropped if the Owner has died by the
// time it would run. Copyable, and safe to use from any thread.
class Poster {
public:
    bool post(std::function<void()> fn) const;
private:
    friend class Owner;
    explicit Poster(std::weak_ptr<void> alive) : alive_(std::move(alive)) {}
    std::weak_ptr<void> alive_;
};

class Owner {
public:
    using TimerId = std::uint64_t;

    explicit Owner(Interp& interp);
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    Interp& interp() const { return interp_; }

    // Creates a Tcl command that calls `fn` and returns its name (for -command options and
    // bindings; see make_list for adding fixed arguments). `fn` may take `const Args&` or nothing and
    // may return nothing, a bool ("1"/"0", for validation) or a text (the command's result).
    // An exception thrown by `fn` is reported and the command returns an empty result.
    template <class F>
    std::string command(F&& fn) {
        return add_command(adapt(std::forward<F>(fn)));
    }

    // Runs `fn` once after `ms` milliseconds (0: as soon as the loop runs); cancelled when the Owner dies.
    TimerId after(int ms, std::function<void()> fn);
    void cancel(TimerId id);
    std::size_t pending_timers() const { return timers_.size(); }

    // Calls `fn` after every write to the variable (from C++ or from a widget), as Tk's write traces do.
    void on_write(const Var& var, std::function<void()> fn);

    Poster poster() const { return Poster(alive_); }

private:
    using CommandFn = std::function<std::string(const Args&)>;
    struct CommandSlot;
    struct TimerSlot;
    struct TraceSlot;

    template <class F>
    static CommandFn adapt(F&& fn) {
        using D = std::decay_t<F>;
        return [f = D(std::forward<F>(fn))](const Args& args) mutable -> std::string {
            if constexpr (std::is_invocable_v<D&, const Args&>) {
                return result_text(f, args);
            } else {
                static_assert(std::is_invocable_v<D&>, "a command takes (const Args&) or nothing");
                return result_text(f);
            }
        };
    }
    template <class G, class... A>
    static std::string result_text(G& g, A&&... a) {
        using R = std::invoke_result_t<G&, A...>;
        if constexpr (std::is_void_v<R>) {
            g(std::forward<A>(a)...);
            return {};
        } else if constexpr (std::is_same_v<R, bool>) {
            return g(std::forward<A>(a)...) ? "1" : "0";
        } else {
            return std::string(g(std::forward<A>(a)...));
        }
    }

    std::string add_command(CommandFn fn);
    static int command_proc(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static void command_deleted(void* data);
    static void timer_proc(void* data);
    static char* trace_proc(void* data, Tcl_Interp* interp, const char* name1, const char* name2, int flags);

    Interp& interp_;
    std::shared_ptr<const bool> interp_alive_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::shared_ptr<CommandSlot>> commands_;
    std::map<TimerId, std::unique_ptr<TimerSlot>> timers_;
    std::vector<std::unique_ptr<TraceSlot>> traces_;
    TimerId next_timer_ = 1;
};

}  // namespace kelvora::ui::tk
