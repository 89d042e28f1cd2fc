// A program run in a real terminal: a private tmux server per session, so tests can type
// keys, read the screen and learn how the program ended. The server is killed with the
// session, whatever the test's outcome.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmox::testing {

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    std::string term;  // TERM inside the pane; empty keeps tmux's default
  };

  // True when a tmux binary can be run (tests skip otherwise).
  static bool available();

  // Runs command with sh in a new pane, with SESSION_DIR naming the session's temporary
  // folder. Once it ends the pane stays open, showing what the terminal showed last, and
  // its exit status can be read.
  explicit TmuxSession(const std::string& command);
  TmuxSession(const std::string& command, const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  const std::string& serverName() const { return name_; }
  // A path in the session's temporary folder, SESSION_DIR (removed with the session).
  std::string tempPath(const std::string& name) const { return dir_ + "/" + name; }

  // tmux key names ("F1", "Up", "Escape", "Space", "C-c", "Enter"), literal text, raw bytes.
  void sendKey(const std::string& name);
  void sendLiteral(const std::string& text);
  void sendBytes(std::string_view bytes);
  void resize(int width, int height);

  // The pane's text, one string per row; withColours adds the escape sequences.
  std::string capture(bool withColours = false);
  std::vector<std::string> rows();
  std::string row(int number);  // 1-based, "" past the end

  // Polls the pane until text shows (or the predicate holds); false on timeout.
  bool waitForText(std::string_view text, double timeoutSeconds = 10.0);
  bool waitForExit(double timeoutSeconds = 10.0);

  bool exited();
  std::optional<int> exitStatus();
  // The pane's first process id (the sh running the command), or 0.
  int panePid();
  // A tmux format expanded for the pane ("#{alternate_on}", "#{mouse_any_flag}"), with no
  // line end; these show the modes the program left the terminal in.
  std::string paneFormat(const std::string& format);

 private:
  int tmux(const std::vector<std::string>& args, std::string* out = nullptr);

  std::string name_;
  std::string dir_;
  std::string statusFile_;
  std::string socket_;
  bool started_ = false;
};

}  // namespace velmox::testing
