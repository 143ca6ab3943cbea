// The window host in this process, on SDL's dummy video driver (a window surface in memory, no
// display needed): events put into SDL's queue must reach the
// PC as BIOS keys and driver presses, and closing the window must end the run through the
// shutdown order.
#include "hosts/sdl/window_host.h"
#include "platform/pc.h"
#include "tests/support.h"

#include "hosts/common/sdl_library.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WindowHostTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        host_ = make_window_host(HostSettings{}, error);
        ASSERT_TRUE(host_) << error;
        pc_attach(host_.get());
        bios_set_mode(1);
        host_->present(pc_screen());
    }
    void TearDown() override {
        if (host_) pc_detach();
        unsetenv("SDL_VIDEODRIVER");
    }

    static void key_down(SDL_Keycode sym, SDL_Scancode code, uint16_t mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        sdl().PushEvent(&e);
    }
    static void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        sdl().PushEvent(&e);
    }
    static void button(uint8_t which, bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        sdl().PushEvent(&e);
    }
    // What the PC's buffer holds now, as scan << 8 | character.
    std::vector<uint16_t> read_keys() {
        PcInput input;
        host_->poll(input);
        std::vector<uint16_t> keys;
        uint16_t k = 0;
        while (bios_peek_key(k)) keys.push_back(bios_read_key());
        return keys;
    }
    MouseRegs press_info(uint16_t b) {
        MouseRegs in{5, b, 0, 0}, out{};
        mouse_driver(in, out);
        return out;
    }

    std::unique_ptr<Host> host_;
};

} // namespace

TEST_F(WindowHostTest, KeysAndTextReachTheBiosBuffer) {
    key_down(SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL);
    key_down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    key_down(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT);
    text("A");
    key_down(SDLK_RETURN, SDL_SCANCODE_RETURN, 0);
    key_down(SDLK_SPACE, SDL_SCANCODE_SPACE, 0);
    text(" ");
    EXPECT_EQ(read_keys(), (std::vector<uint16_t>{0x7300, 0x1E41, 0x1C0D, 0x3920}));
}

TEST_F(WindowHostTest, AltLetterIsOneKeyThoughItAlsoSendsText) {
    key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT);
    text("q");
    key_down(SDLK_b, SDL_SCANCODE_B, 0);
    text("b");
    EXPECT_EQ(read_keys(), (std::vector<uint16_t>{0x1000, 0x3062}));
    EXPECT_EQ(bios_shift_state(), 0);
}

TEST_F(WindowHostTest, AltLetterWithoutTextDoesNotEatTheNextCharacter) {
    key_down(SDLK_q, SDL_SCANCODE_Q, KMOD_LALT);
    key_down(SDLK_b, SDL_SCANCODE_B, 0);
    text("b");
    EXPECT_EQ(read_keys(), (std::vector<uint16_t>{0x1000, 0x3062}));
}

TEST_F(WindowHostTest, PressesLandOnTheCellUnderThePointer) {
    button(SDL_BUTTON_RIGHT, true, 100, 50); // 16x16 cells at scale 1: cell 6, 3
    button(SDL_BUTTON_RIGHT, false, 100, 50);
    read_keys();
    MouseRegs right = press_info(1);
    EXPECT_EQ(right.bx, 1);
    EXPECT_EQ(right.cx, 6 * 8);
    EXPECT_EQ(right.dx, 3 * 8);
    EXPECT_EQ(press_info(0).bx, 0);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunOnceWithShutdown) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    sdl().PushEvent(&e);
    PcInput input;
    try {
        host_->poll(input);
        ADD_FAILURE() << "the run did not end";
    } catch (const HostExit& exit) {
        EXPECT_EQ(exit.status, 0);
        EXPECT_TRUE(exit.shutdown);
    }
    EXPECT_NO_THROW(host_->poll(input)) << "the shutdown order must be able to run";
}

// A signal wakes the window's wait and ends the run through the shutdown order, with the
// terminal's status for it.
TEST_F(WindowHostTest, ASignalEndsTheRunWithItsStatus) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        raise(sig);
        host_->wait(host_->now() + 60 * 1000000000ull); // beyond the test's own time limit
        PcInput input;
        try {
            host_->poll(input);
            ADD_FAILURE() << "the run did not end";
        } catch (const HostExit& exit) {
            EXPECT_EQ(exit.status, 128 + sig);
            EXPECT_TRUE(exit.shutdown);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(WindowHostTest, WaitLastsUntilItsTime) {
    uint64_t until = host_->now() + 30 * 1000000ull;
    host_->wait(until);
    EXPECT_GE(host_->now(), until);
}

TEST_F(WindowHostTest, WaitEndsWhenAKeyArrives) {
    key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0);
    uint64_t until = host_->now() + 60 * 1000000000ull; // beyond the test's own time limit
    host_->wait(until);
    EXPECT_LT(host_->now(), until);
    EXPECT_EQ(read_keys(), (std::vector<uint16_t>{0x011B}));
}

// Any input ends a wait, the pointer moving too: the menu bar follows it while it sleeps.
TEST_F(WindowHostTest, WaitEndsForAnyInput) {
    const struct {
        const char* what;
        void (*send)();
    } cases[] = {
        {"a key", [] { key_down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0); }},
        {"a press", [] { button(SDL_BUTTON_LEFT, true, 100, 50); }},
        {"the pointer moving",
         [] {
             SDL_Event e{};
             e.type = SDL_MOUSEMOTION;
             e.motion.x = 100;
             e.motion.y = 60;
             sdl().PushEvent(&e);
         }},
    };
    for (const auto& c : cases) {
        c.send();
        uint64_t until = host_->now() + 60 * 1000000000ull; // beyond the test's own time limit
        host_->wait(until);
        EXPECT_LT(host_->now(), until) << c.what;
        PcInput input;
        host_->poll(input);
    }
}

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old) old_ = old;
        had_ = old != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(WindowHost, NoDisplayIsAOneLineError) {
    ScopedVariable display("DISPLAY", ":1023"); // no server there
    ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
    ScopedVariable driver("SDL_VIDEODRIVER", nullptr);
    std::string error;
    std::unique_ptr<Host> host = make_window_host(HostSettings{}, error);
    EXPECT_FALSE(host);
    EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// --mono starts the window as a display without colour: the PC reports mode 7.
TEST(WindowHost, MonoStartsInModeSeven) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (bool mono : {false, true}) {
        HostSettings options;
        options.mono = mono;
        std::string error;
        std::unique_ptr<Host> host = make_window_host(options, error);
        ASSERT_TRUE(host) << error;
        pc_attach(host.get());
        EXPECT_EQ(bios_get_mode(), mono ? 7 : 3) << "mono " << mono;
        pc_detach();
    }
    unsetenv("SDL_VIDEODRIVER");
}

// A SIGHUP that whoever started the program ignores, as nohup sets it up, leaves the run going;
// one that is not ignored ends it with 128 + 1. Each run is a child of its own, whose signal
// actions are its own.
TEST(WindowHost, NohupKeepsTheRunGoing) {
    const struct {
        const char* label;
        bool ignored;
        int status; // the child's: the run's status, 0 when it goes on
    } cases[] = {{"under nohup", true, 0}, {"from a shell", false, 128 + SIGHUP}};
    for (const auto& c : cases) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::signal(SIGHUP, c.ignored ? SIG_IGN : SIG_DFL);
            std::string error;
            std::unique_ptr<Host> host = make_window_host(HostSettings{}, error);
            if (!host) _exit(2);
            pc_attach(host.get());
            raise(SIGHUP);
            int status = 0;
            try {
                host->wait(host->now() + 100 * 1000000ull);
                PcInput input;
                host->poll(input);
                host->check_exit();
            } catch (const HostExit& exit) {
                status = exit.status;
            }
            pc_detach();
            _exit(status);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid) << c.label;
        ASSERT_TRUE(WIFEXITED(status)) << c.label << ": status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.label;
    }
}
