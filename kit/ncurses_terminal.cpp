// The only file that includes <curses.h>.
#define NCURSES_WIDECHAR 1
#include "kit/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "kit/pan_view.h"
#include "kit/plain_glyph.h"

namespace kit {
namespace {

// PC colour number -> curses colour index.
constexpr short kCursesColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Key codes of our own for sequences the terminfo entry lacks a code for.
constexpr int kOwnCtrlHome = KEY_MAX + 1;
constexpr int kOwnCtrlEnd = KEY_MAX + 2;
constexpr int kOwnCtrlEnter = KEY_MAX + 3;

// How long a read waits when the terminal has gone, so that a program still running does not spin.
constexpr int kHungUpPauseMs = 100;

// Modified-key reporting (level 1) on and off: Ctrl+Enter then arrives as a sequence of its own.
constexpr const char* kModifyKeysOn = "\033[>4;1m";
constexpr const char* kModifyKeysOff = "\033[>4m";

enum class ColourMode { k256, k8, kNone };

// The pipe a signal handler writes into so that a key wait sees the signal even when it came just
// before the wait began (both ends non-blocking, closed on exec).
volatile std::sig_atomic_t g_wakeWrite = -1;
// Set by a resize; the next picture takes the new size before it is drawn.
volatile std::sig_atomic_t g_resized = 0;
int g_wakeRead = -1;
struct sigaction g_cursesWinch {};

void WriteWake() {
  const int fd = g_wakeWrite;
  if (fd < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  errno = saved;
}

// Resizes stay with curses (its handler notes the new size and the next read gives KEY_RESIZE);
// ours only wakes the wait as well.
extern "C" void OnWindowChange(int sig, siginfo_t* info, void* context) {
  if (g_cursesWinch.sa_flags & SA_SIGINFO) {
    if (g_cursesWinch.sa_sigaction) g_cursesWinch.sa_sigaction(sig, info, context);
  } else if (g_cursesWinch.sa_handler != SIG_DFL && g_cursesWinch.sa_handler != SIG_IGN) {
    g_cursesWinch.sa_handler(sig);
  }
  g_resized = 1;
  WriteWake();
}

void DrainWake() {
  char sink[64];
  while (g_wakeRead >= 0 && ::read(g_wakeRead, sink, sizeof sink) > 0) {
  }
}

// The words of text in lines of at most width characters; a word longer than a line is cut.
std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> wrapped;
  if (width <= 0) return wrapped;
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > w) {
      if (!line.empty()) wrapped.push_back(std::exchange(line, ""));
      wrapped.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    if (!line.empty() && line.size() + 1 + word.size() > w) wrapped.push_back(std::exchange(line, ""));
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) wrapped.push_back(line);
  return wrapped;
}

bool CodesetIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// Which key a terminfo capability names, 0 when the terminal has none.
int CapabilityKey(const char* capname) {
  char* seq = tigetstr(capname);
  if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) return 0;
  int code = key_defined(seq);
  return code > 0 ? code : 0;
}

// Writes a terminfo string capability to standard output; nothing when the terminal lacks it.
void PutCapability(const char* capname) {
  const char* seq = tigetstr(capname);
  if (seq != nullptr && seq != reinterpret_cast<char*>(-1)) putp(seq);
}

void PutColour(const char* capname, int colour) {
  const char* seq = tigetstr(capname);
  if (seq != nullptr && seq != reinterpret_cast<char*>(-1)) putp(tiparm(seq, colour));
}

void DefineIfMissing(const char* seq, int code) {
  if (code > 0 && key_defined(seq) == 0) define_key(seq, code);
}

// Whether the terminal named by TERM can run a full screen; when it cannot, says so on standard
// error. Only reads the terminfo entry: nothing is sent to the terminal.
bool TerminalCanAddressCursor() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    std::fputs("zel830: TERM is not set; run zel830 in a full-screen terminal (xterm, the console, tmux)\n", stderr);
    return false;
  }
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    std::fprintf(stderr, "zel830: the terminal type \"%s\" (TERM) is not known to this system\n", term);
    return false;
  }
  const char* cup = tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) && tigetflag("hc") <= 0;
  del_curterm(cur_term);
  if (!addressable) {
    std::fprintf(stderr,
                 "zel830: the terminal \"%s\" cannot move the cursor; zel830 needs a full-screen terminal\n"
                 "(TERM=xterm-256color, linux, tmux-256color, ...)\n",
                 term);
  }
  return addressable;
}

// Both standard streams are the terminal; when one is not, says which on standard error.
bool StandardStreamsAreTerminal() {
  const char* redirected = !isatty(STDOUT_FILENO) ? "output" : !isatty(STDIN_FILENO) ? "input" : nullptr;
  if (redirected != nullptr) std::fprintf(stderr, "zel830: standard %s is not a terminal\n", redirected);
  return redirected == nullptr;
}

class NcursesTerminal : public Terminal {
 public:
  bool Start(StandardStreams streams) {
    std::setlocale(LC_ALL, "");
    // Outside a UTF-8 locale the screen is drawn with the terminal's line-drawing set and ASCII.
    unicode_ = CodesetIsUtf8();
    if (!TerminalCanAddressCursor()) return false;
    if (streams == StandardStreams::kMustBeTerminal && !StandardStreamsAreTerminal()) return false;
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      std::fputs("Cannot start the terminal (is TERM set?)\n", stderr);
      return false;
    }
    cbreak();
    noecho();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    curs_set(1);
    pad_ = newpad(kScreenRows, kScreenCols);
    if (!pad_) {
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
      std::fputs("Cannot start the terminal (no memory for the screen)\n", stderr);
      return false;
    }
    SetUpColours();
    SetUpKeys();
    SetUpLineGlyphs();
    // Until curses has once been through endwin it takes the program for a low-level terminfo
    // user and flushes its output after every cursor move: an update then reached the terminal
    // as a write for each line. Going through it once before the first screen makes an update
    // one write.
    def_prog_mode();
    endwin();
    reset_prog_mode();
    refresh();  // the first refresh of stdscr clears the terminal; later reads then leave it alone
    SendModifyKeys(true);
    OpenWake();
    return true;
  }

  ~NcursesTerminal() override {
    if (!screen_) return;
    CloseWake();
    if (!suspended_) {
      SendModifyKeys(false);
      endwin();
    }
    if (pad_) delwin(pad_);
    delscreen(screen_);
  }

  void Present(const Frame& frame) override {
    if (frame.cells) cells_ = *frame.cells;
    frame_ = frame;
    frame_.cells = &cells_;
    havePicture_ = true;
    if (!suspended_) Draw();
  }

  // Waits on the terminal and on the wake pipe together, so that a wait without a time limit
  // sleeps until a key or a signal: nothing wakes it periodically.
  Key ReadKey(int timeoutMs, bool /*endless*/) override {
    if (suspended_) return kNoKey;
    host::Clock& clock = host::TheClock();
    const std::int64_t deadline = timeoutMs < 0 ? -1 : clock.NowMs() + timeoutMs;
    wtimeout(stdscr, 0);
    bool readable = false;  // the last poll found the terminal readable
    for (;;) {
      // What curses has taken in already (the rest of a sequence, a key put back) comes first; a
      // key sequence that has begun is waited for up to the Esc delay by curses itself.
      wint_t ch = 0;
      const int rc = wget_wch(stdscr, &ch);
      if (rc != ERR) {
        Key key = kNoKey;
        if (rc == KEY_CODE_YES) {
          key = MapFunctionKey(static_cast<int>(ch));
        } else if (ch == 27) {
          key = AfterEsc();
        } else {
          key = MapCharacter(ch);
        }
        wtimeout(stdscr, 0);
        // A key typed while the size notice stands must not act on a screen the user cannot see.
        if (key != kNoKey && !TooSmall()) return key;
        continue;
      }
      int wait = -1;
      if (deadline >= 0) {
        wait = static_cast<int>(std::max<std::int64_t>(0, deadline - clock.NowMs()));
        if (wait == 0) return kNoKey;
      }
      if (readable && KeyboardGone()) {
        HungUp(wait);
        return kNoKey;
      }
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wakeRead, POLLIN, 0}};
      const int n = ::poll(fds, g_wakeRead >= 0 ? 2 : 1, wait);
      ++counts_.wakeUps;
      readable = n > 0 && fds[0].revents != 0;
      if (n < 0 || (n > 0 && fds[1].revents != 0)) {
        DrainWake();
        return kNoKey;  // a signal
      }
      if (n == 0) return kNoKey;  // the time-out
    }
  }

  void DiscardTyped() override {
    if (!suspended_) flushinp();
  }

  void Suspend() override {
    if (suspended_) return;
    SendModifyKeys(false);
    def_prog_mode();
    endwin();
    suspended_ = true;
  }

  void Resume() override {
    if (!suspended_) return;
    reset_prog_mode();
    suspended_ = false;
    SendModifyKeys(true);
    clearok(curscr, TRUE);
    Repaint();
  }

  // The PC's normal text (0x07) is the terminal's own default colours; any other attribute is set
  // as colours where the terminal has them. The colours are reset afterwards, so what the next
  // program writes is in its own.
  void ClearSuspended(std::uint8_t attr) override {
    if (!suspended_) return;
    std::fflush(stdout);
    PutCapability("sgr0");
    if (attr != 0x07 && mode_ != ColourMode::kNone) {
      PutColour("setab", kCursesColour[attr >> 4 & 7]);
      PutColour("setaf", kCursesColour[attr & 0x0F] % (COLORS >= 16 ? 16 : 8));
    }
    PutCapability("clear");
    PutCapability("sgr0");
    std::fflush(stdout);
  }

  void Bell() override { beep(); }
  bool CanShowUnicode() const override { return unicode_; }
  // Outside a UTF-8 locale the plain stand-ins follow the character set in force and keep its
  // letters apart (plain_glyph.h), so the national sets are shown either way.
  bool CanShowNational() const override { return true; }
  bool Monochrome() const override { return mode_ == ColourMode::kNone; }

  NcursesCounts Counts() const { return counts_; }

 private:
  void SetUpColours() {
    mode_ = ColourMode::kNone;
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS >= 257) {
      mode_ = ColourMode::k256;
      for (int attr = 0; attr < 256; ++attr) {
        init_pair(static_cast<short>(attr + 1), kCursesColour[attr & 0x0F], kCursesColour[attr >> 4]);
      }
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      mode_ = ColourMode::k8;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      for (short bg = 0; bg < 8; ++bg) {
        for (short fg = 0; fg < 8; ++fg) {
          short pair = static_cast<short>(bg * 8 + (fg ^ 7));
          if (pair != 0) init_pair(pair, fg, bg);  // pair 0 is white on black already
        }
      }
    }
  }

  // The terminal's alternate characters (ncurses falls back to ASCII where the terminal has none);
  // known only once the terminal is set up.
  void SetUpLineGlyphs() {
    const chtype acs[] = {
        ' ', ACS_HLINE, ACS_VLINE, ACS_ULCORNER, ACS_URCORNER, ACS_LLCORNER, ACS_LRCORNER,
        ACS_LTEE, ACS_RTEE, ACS_TTEE, ACS_BTEE, ACS_PLUS, ACS_CKBOARD, ACS_BLOCK, ACS_BULLET,
        ACS_DEGREE, ACS_PLMINUS, ACS_DIAMOND, ACS_LARROW, ACS_RARROW, ACS_UARROW, ACS_DARROW,
        ACS_LEQUAL, ACS_GEQUAL, ACS_PI, ACS_NEQUAL, ACS_STERLING,
    };
    static_assert(std::size(acs) == static_cast<std::size_t>(LineGlyph::kSterling) + 1);
    std::copy(std::begin(acs), std::end(acs), lineGlyphs_);
  }

  // A cell outside a UTF-8 locale: an alternate character or its ASCII stand-in.
  void PlainCell(char32_t u, attr_t a, short pair, cchar_t& cc) const {
    const PlainGlyph glyph = PlainGlyphFor(u);
    chtype ch = static_cast<unsigned char>(glyph.ascii);
    if (glyph.line != LineGlyph::kNone) ch = lineGlyphs_[static_cast<int>(glyph.line)];
    wchar_t wc[2] = {static_cast<wchar_t>(ch & A_CHARTEXT), L'\0'};
    setcchar(&cc, wc, a | (ch & A_ALTCHARSET), pair, nullptr);
  }

  void SetUpKeys() {
    ctrlHome_ = CapabilityKey("kHOM5");
    ctrlEnd_ = CapabilityKey("kEND5");
    DefineIfMissing("\033[1;2P", KEY_F(13));
    DefineIfMissing("\033[1;2Q", KEY_F(14));
    DefineIfMissing("\033[21;3~", KEY_F(58));
    DefineIfMissing("\033[1~", KEY_HOME);
    DefineIfMissing("\033[4~", KEY_END);
    DefineIfMissing("\033[H", KEY_HOME);
    DefineIfMissing("\033[F", KEY_END);
    DefineIfMissing("\033OH", KEY_HOME);
    DefineIfMissing("\033OF", KEY_END);
    DefineIfMissing("\033[1;5H", ctrlHome_ ? ctrlHome_ : kOwnCtrlHome);
    DefineIfMissing("\033[1;5F", ctrlEnd_ ? ctrlEnd_ : kOwnCtrlEnd);
    DefineIfMissing("\033[27;5;13~", kOwnCtrlEnter);
    DefineIfMissing("\033[13;5u", kOwnCtrlEnter);
  }

  void OpenWake() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;  // without it signals still cut waits short
    g_wakeRead = fds[0];
    g_wakeWrite = fds[1];
    struct sigaction ours {};
    ours.sa_sigaction = OnWindowChange;
    ours.sa_flags = SA_SIGINFO;  // no restart, as curses has it
    sigemptyset(&ours.sa_mask);
    sigaction(SIGWINCH, nullptr, &g_cursesWinch);
    winchChained_ = sigaction(SIGWINCH, &ours, nullptr) == 0;
  }

  void CloseWake() {
    if (winchChained_) sigaction(SIGWINCH, &g_cursesWinch, nullptr);
    winchChained_ = false;
    const int write = g_wakeWrite;
    g_wakeWrite = -1;
    if (write >= 0) ::close(write);
    if (g_wakeRead >= 0) ::close(g_wakeRead);
    g_wakeRead = -1;
  }

  void SendModifyKeys(bool on) {
    std::fflush(stdout);
    std::fputs(on ? kModifyKeysOn : kModifyKeysOff, stdout);
    std::fflush(stdout);
  }

  Key MapFunctionKey(int code) {
    if (code == KEY_RESIZE) {
      Repaint();
      return kNoKey;
    }
    if (code >= KEY_F(1) && code <= KEY_F(10)) return (0x3B + code - KEY_F(1)) << 8;
    if (code == KEY_F(11)) return 0x8500;
    if (code == KEY_F(12)) return 0x8600;
    if (code >= KEY_F(13) && code <= KEY_F(22)) return (0x54 + code - KEY_F(13)) << 8;  // Shift+F1...
    if (code >= KEY_F(25) && code <= KEY_F(34)) return (0x5E + code - KEY_F(25)) << 8;  // Ctrl+F1...
    if (code >= KEY_F(49) && code <= KEY_F(58)) return (0x68 + code - KEY_F(49)) << 8;  // Alt+F1...
    if ((ctrlHome_ && code == ctrlHome_) || code == kOwnCtrlHome) return kCtrlHome;
    if ((ctrlEnd_ && code == ctrlEnd_) || code == kOwnCtrlEnd) return kCtrlEnd;
    switch (code) {
      case kOwnCtrlEnter: return kCtrlEnter;
      case KEY_UP: return kUp;
      case KEY_DOWN: return kDown;
      case KEY_LEFT: return kLeft;
      case KEY_RIGHT: return kRight;
      case KEY_PPAGE: return kPgUp;
      case KEY_NPAGE: return kPgDn;
      case KEY_HOME: return kHome;
      case KEY_END: return kEnd;
      case KEY_IC: return kIns;
      case KEY_DC: return kDel;
      case KEY_BACKSPACE: return kBackspace;
      case KEY_BTAB: return kShiftTab;
      case KEY_ENTER: return kEnter;
      default: return kNoKey;
    }
  }

  // A read that fails at once because the terminal has hung up (or the input has ended) would
  // fail again at once forever: the keyboard is gone. Checked only when the terminal was readable
  // and curses took no key from it, and a key arriving meanwhile counts as a keyboard.
  static bool KeyboardGone() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0) return false;
    if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    int waiting = 0;
    return (in.revents & POLLIN) && (::ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0);
  }

  // The terminal is gone: tell the program as the terminal's hang-up would (without a handler of
  // its own that ends it). Until it ends, reads that fail at once wait out their time (at most a
  // tenth of a second each) rather than spin.
  void HungUp(int waitMs) {
    if (!hungUp_) {
      hungUp_ = true;
      std::raise(SIGHUP);
    }
    host::TheClock().SleepMs(waitMs < 0 ? kHungUpPauseMs : std::min(waitMs, kHungUpPauseMs));
  }

  // ncurses has waited the Esc delay for a key sequence it knows. Bytes that are already there
  // after the Esc belong to the same key: a sequence the terminfo entry lacks is dropped whole
  // (it must not act as Esc and then type its tail), Alt with a letter gives the PC's Alt code,
  // and Alt with a key the terminal sends as Esc and the key gives that key. A resize that came
  // while curses waited is no part of the key: the screen is drawn again and the Esc stands.
  Key AfterEsc() {
    wtimeout(stdscr, 0);
    wint_t next = 0;
    const int rc = wget_wch(stdscr, &next);
    if (rc == ERR) return kEsc;
    if (rc == KEY_CODE_YES && next == KEY_RESIZE) {
      Repaint();
      return kEsc;
    }
    if (rc == KEY_CODE_YES) return MapFunctionKey(static_cast<int>(next));
    if (next == 27) {
      unget_wch(static_cast<wchar_t>(next));
      return kEsc;
    }
    if (next == '[' || next == 'O') {
      // Parameters and intermediates (0x20-0x3F), up to the final byte (0x40-0x7E).
      for (int n = 0; n < 32; ++n) {
        wint_t b = 0;
        if (wget_wch(stdscr, &b) != OK) break;
        if (b >= 0x40 && b <= 0x7E && !(next == '[' && n == 0 && b == '[')) break;
      }
      return kNoKey;
    }
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z'))
      return KeyForChar(static_cast<std::uint8_t>(next)) & 0xFF00;
    return kNoKey;
  }

  Key MapCharacter(wint_t ch) {
    switch (ch) {
      case 27: return kEsc;
      case 10:
      case 13: return kEnter;
      case 9: return kTab;
      case 8:
      case 127: return kBackspace;
      default: break;
    }
    if (ch < 0x20) return KeyForChar(static_cast<std::uint8_t>(ch));  // Ctrl+letter: Ctrl+U 21, Ctrl+Y 25
    if (ch < 0x7F) return KeyForChar(static_cast<std::uint8_t>(ch));
    int b = ByteForUnicode(static_cast<char32_t>(ch));
    if (b < 0x80) return kNoKey;  // nothing on the PC types it
    return KeyForChar(static_cast<std::uint8_t>(b));
  }

  attr_t CellAttributes(std::uint8_t attr, short& pair) const {
    int fg = attr & 0x0F, bg = attr >> 4;
    switch (mode_) {
      case ColourMode::k256:
        pair = static_cast<short>(attr + 1);
        return A_NORMAL;
      case ColourMode::k8:
        pair = static_cast<short>(kCursesColour[bg & 7] * 8 + (kCursesColour[fg & 7] ^ 7));
        return (fg & 8) ? A_BOLD : A_NORMAL;
      case ColourMode::kNone:
        break;
    }
    pair = 0;
    attr_t a = A_NORMAL;
    if ((bg & 7) != 0) a |= A_REVERSE;
    if (fg & 8) a |= A_BOLD;
    if ((bg & 7) == 0 && (fg & 7) == 1) a |= A_UNDERLINE;
    return a;
  }

  // Which part of the 80x25 screen the terminal shows, and where: centred on a larger terminal,
  // panned over it on a smaller one.
  void Layout(int& padRow, int& padCol, int& termRow, int& termCol, int& rows, int& cols) {
    rows = std::min(LINES, kScreenRows);
    cols = std::min(COLS, kScreenCols);
    termRow = LINES > kScreenRows ? (LINES - kScreenRows) / 2 : 0;
    termCol = COLS > kScreenCols ? (COLS - kScreenCols) / 2 : 0;
    view_ = PanView(frame_, rows, cols, view_);
    padRow = view_.row;
    padCol = view_.col;
  }

  static bool TooSmall() { return LINES < kScreenRows || COLS < kScreenCols; }

  // Instead of a clipped screen, a line saying what is needed (its words wrapped onto more lines
  // on a narrow terminal); the screen comes back whole with the resize that makes the terminal
  // large enough.
  void DrawSizeNotice() {
    char text[96];
    std::snprintf(text, sizeof text, "zel830 needs a terminal of at least %dx%d (this one is %dx%d)", kScreenCols,
                  kScreenRows, COLS, LINES);
    werase(stdscr);
    const std::vector<std::string> wrapped = WrapWords(text, COLS);
    for (int row = 0; row < LINES && row < static_cast<int>(wrapped.size()); ++row)
      mvwaddnstr(stdscr, row, 0, wrapped[static_cast<std::size_t>(row)].c_str(), COLS);
    if (shownVisibility_ != 0) {
      curs_set(0);
      shownVisibility_ = 0;
    }
    wnoutrefresh(stdscr);
    doupdate();
  }

  // A resize is taken when the next picture is drawn, whatever the program is doing (a transfer
  // reads no keys, so curses would only hear of it after drawing at the old size): the new size
  // from the terminal, and the whole screen drawn afresh at its new place.
  void TakeResize() {
    if (g_resized != 0) {
      g_resized = 0;
      winsize size {};
      if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
          (size.ws_row != LINES || size.ws_col != COLS))
        resizeterm(size.ws_row, size.ws_col);
    }
    if (LINES == drawnLines_ && COLS == drawnCols_) return;
    drawnLines_ = LINES;
    drawnCols_ = COLS;
    werase(stdscr);
    clearok(curscr, TRUE);
    touchwin(pad_);
    padValid_ = false;
  }

  // Hands curses only the cells that differ from what the pad holds (all of them after a repaint
  // or a change of code page); curses then sends the terminal only what differs from its screen.
  void Draw() {
    if (!havePicture_) return;
    TakeResize();
    if (LINES <= 0 || COLS <= 0) return;
    if (TooSmall()) {
      DrawSizeNotice();
      return;
    }
    const bool all = !padValid_ || padPage_ != frame_.codePage;
    const char32_t* table = CodePageTable(frame_.codePage);
    for (int r = 0; r < kScreenRows; ++r) {
      for (int c = 0; c < kScreenCols; ++c) {
        const std::size_t i = static_cast<std::size_t>(r * kScreenCols + c);
        const Cell& cell = cells_[i];
        if (!all && cell == padCells_[i]) continue;
        padCells_[i] = cell;
        short pair = 0;
        attr_t a = CellAttributes(cell.attr, pair);
        cchar_t cc;
        if (unicode_) {
          wchar_t wc[2] = {static_cast<wchar_t>(table[cell.ch]), L'\0'};
          setcchar(&cc, wc, a, pair, nullptr);
        } else {
          PlainCell(table[cell.ch], a, pair, cc);
        }
        mvwadd_wch(pad_, r, c, &cc);  // the last cell of the pad reports ERR but is drawn
        ++counts_.cellsHandedOver;
      }
    }
    padValid_ = true;
    padPage_ = frame_.codePage;
    ++counts_.updates;
    int padRow, padCol, termRow, termCol, rows, cols;
    Layout(padRow, padCol, termRow, termCol, rows, cols);
    wmove(pad_, frame_.cursor.row, frame_.cursor.col);
    int visibility = frame_.cursorVisible ? 1 : 0;
    if (visibility != shownVisibility_) {
      curs_set(visibility);
      shownVisibility_ = visibility;
    }
    wnoutrefresh(stdscr);  // the margins around a centred screen
    pnoutrefresh(pad_, padRow, padCol, termRow, termCol, termRow + rows - 1, termCol + cols - 1);
    doupdate();
  }

  void Repaint() {
    werase(stdscr);
    clearok(curscr, TRUE);
    touchwin(pad_);
    padValid_ = false;
    Draw();
  }

  SCREEN* screen_ = nullptr;
  WINDOW* pad_ = nullptr;
  ColourMode mode_ = ColourMode::kNone;
  bool unicode_ = false;
  bool suspended_ = false;
  bool havePicture_ = false;
  bool hungUp_ = false;
  int ctrlHome_ = 0;
  int ctrlEnd_ = 0;
  chtype lineGlyphs_[static_cast<int>(LineGlyph::kSterling) + 1] = {};
  ScreenCells cells_{};
  ScreenCells padCells_{};  // what the pad holds, valid once padValid_
  bool padValid_ = false;
  CodePage padPage_ = CodePage::kLatin;
  NcursesCounts counts_;
  bool winchChained_ = false;
  Frame frame_;
  int shownVisibility_ = 1;
  int drawnLines_ = -1, drawnCols_ = -1;  // the terminal's size when the picture was last drawn
  ViewOrigin view_;
};

}  // namespace

void WakeNcursesKeyWait() { WriteWake(); }

NcursesCounts NcursesTerminalCounts(const Terminal& terminal) {
  const auto* t = dynamic_cast<const NcursesTerminal*>(&terminal);
  return t ? t->Counts() : NcursesCounts{};
}

std::unique_ptr<Terminal> OpenNcursesTerminal(StandardStreams streams) {
  auto t = std::make_unique<NcursesTerminal>();
  if (!t->Start(streams)) return nullptr;
  return t;
}

}  // namespace kit
