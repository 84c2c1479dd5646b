// What a window asks of the desktop: message boxes, file dialogs, the clipboard and starting other
// programs. Windows reach them only through this interface, so tests answer them without a person
// (ScriptedServices) and the real program uses Tk and the system (TkServices).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::ui::tk {

class Interp;

enum class MessageIcon { info, warning, error, question };
enum class MessageButtons { ok, ok_cancel, yes_no, yes_no_cancel, retry_cancel };
enum class Answer { ok, cancel, yes, no, retry };

struct Message {
    MessageIcon icon = MessageIcon::info;
    std::string title;
    std::string text;
    MessageButtons buttons = MessageButtons::ok;
    std::string parent;   // Tk path of the window the box belongs to; "" for none
};

struct FileDialog {
    std::string title;
    std::string initial_dir;
    std::string initial_file;
    std::vector<std::pair<std::string, std::string>> filetypes;   // (label, "*.rnx *.obs")
    std::string default_ext;
    std::string parent;
};

class Services {
public:
    virtual ~Services() = default;
    // Shows a modal box and returns the button chosen (cancel, or no, when the box was closed).
    virtual Answer message(const Message& m) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> open_file(const FileDialog& d) = 0;
    virtual std::optional<std::string> save_file(const FileDialog& d) = 0;
    virtual std::optional<std::string> choose_directory(const FileDialog& d) = 0;
    virtual void clipboard_set(std::string_view text) = 0;
    virtual std::string clipboard_get() = 0;
    // Starts a program detached, without a shell, with exactly these arguments; false when it
    // could not be started.
    virtual bool launch(const std::vector<std::string>& argv) = 0;
    // Opens a file or a link with the system's program for it ("xdg-open", "open", the shell).
    virtual bool open_with_system(std::string_view target) = 0;
    // The same two, telling why they failed: the system's message, or nothing when the program started.
    // With `share_streams` the child writes to our standard output and error instead of the null device.
    // The defaults only know that it failed.
    virtual std::optional<std::string> start_program(const std::vector<std::string>& argv, bool share_streams);
    virtual std::optional<std::string> open_with_system_why(std::string_view target);
};

// The real services: Tk's boxes and dialogs on the given interpreter; programs started detached
// without a shell.
class TkServices : public Services {
public:
    explicit TkServices(Interp& interp) : interp_(interp) {}
    Answer message(const Message& m) override;
    std::optional<std::string> open_file(const FileDialog& d) override;
    std::optional<std::string> save_file(const FileDialog& d) override;
    std::optional<std::string> choose_directory(const FileDialog& d) override;
    void clipboard_set(std::string_view text) override;
    std::string clipboard_get() override;
    bool launch(const std::vector<std::string>& argv) override;
    bool open_with_system(std::string_view target) override;
    std::optional<std::string> start_program(const std::vector<std::string>& argv, bool share_streams) override;
    std::optional<std::string> open_with_system_why(std::string_view target) override;
private:
    std::optional<std::string> file_dialog(const char* command, const FileDialog& d, bool with_types);
    Interp& interp_;
};

// Services that answer from a script and record every request: for tests and unattended runs.
class ScriptedServices : public Services {
public:
    struct Request {
        std::string kind;   // "message", "open_file", "save_file", "choose_directory", "launch", "open"
        Message message;
        FileDialog dialog;
        std::vector<std::string> argv;
    };
    std::vector<Request> requests;
    std::vector<Answer> answers;                       // taken in order; then ok / cancel
    std::vector<std::optional<std::string>> paths;    // taken in order by the dialogs; then nothing
    // Taken in order by the program starts and system openings: a message makes that one fail with it;
    // then they all succeed.
    std::vector<std::optional<std::string>> start_failures;
    std::string clipboard;

    Answer message(const Message& m) override;
    std::optional<std::string> open_file(const FileDialog& d) override { return path("open_file", d); }
    std::optional<std::string> save_file(const FileDialog& d) override { return path("save_file", d); }
    std::optional<std::string> choose_directory(const FileDialog& d) override {
        return path("choose_directory", d);
    }
    void clipboard_set(std::string_view text) override { clipboard = std::string(text); }
    std::string clipboard_get() override { return clipboard; }
    bool launch(const std::vector<std::string>& argv) override { return !start_program(argv, false); }
    bool open_with_system(std::string_view target) override { return !open_with_system_why(target); }
    std::optional<std::string> start_program(const std::vector<std::string>& argv, bool share_streams) override;
    std::optional<std::string> open_with_system_why(std::string_view target) override;
private:
    std::optional<std::string> next_failure();
    std::optional<std::string> path(const char* kind, const FileDialog& d);
};

}  // namespace kelvora::ui::tk
