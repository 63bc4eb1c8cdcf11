/*
 * Checks how a window is sized, how SDL events reach the app and its input, and how a drawn frame
 * reaches the window. Most tests push synthetic events into SDL's queue and run a frame, which
 * takes them out and passes their effects on to the input, the app or the cameras. The
 * presentation test instead calls Render and Present directly and reads the back buffer. Screen
 * size is state shared by cameras and window, so one test covers the moment when an attached
 * window takes it over.
 */
#include <SDL.h>
#include <gtest/gtest.h>

// Must come before the header, which declares the GL functions only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>

#include "RenderFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace {

using namespace render_test;
using engine::WindowSize;

struct FitCase {
  std::string what;
  WindowSize logical;
  WindowSize usable;
  WindowSize expected;
};

TEST(FitWindowToDesktopTest, ShrinksOnlyWhenNeededAndKeepsTheShape) {
  // The tighter side sets the scale and fractions are cut off. For 500x1000 the ratios are 0.69
  // and 0.78, so width wins: 1280 * 500 / 720 = 888.9 gives 888. A usable size of zero leaves the
  // window as it was asked for.
  const FitCase cases[] = {
      {"fits as it is", {720, 1280}, {1920, 1400}, {720, 1280}},
      {"too tall", {720, 1280}, {1920, 1032}, {580, 1032}},
      {"too wide", {720, 1280}, {360, 2000}, {360, 640}},
      {"too tall and too wide, the tighter side wins", {720, 1280}, {500, 1000}, {500, 888}},
      {"no desktop known", {720, 1280}, {0, 0}, {720, 1280}},
  };
  for (const FitCase& c : cases) {
    WindowSize fitted = engine::FitWindowToDesktop(c.logical, c.usable);
    EXPECT_EQ(fitted.width, c.expected.width) << c.what;
    EXPECT_EQ(fitted.height, c.expected.height) << c.what;
  }
}

// Writes one letter for each call, so a comparison catches repeated calls as well as a wrong
// order.
class PauseRecorder : public engine::Component {
 public:
  void OnApplicationPause(bool paused) override { calls += paused ? "P" : "R"; }
  std::string calls;
};

class WindowTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Hidden, so that the display's own focus and pointer events do not mix with the test's.
    engine::WindowConfig config = SmallWindow();
    config.visible = false;
    if (!Open(config)) GTEST_SKIP() << "no display or GL context here";
  }
  // The window's back buffer: what the next swap shows.
  Image ReadWindow() const {
    Image image;
    image.width = window->drawableWidth();
    image.height = window->drawableHeight();
    std::vector<unsigned char> rgba(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    // Framebuffer 0 is the window itself rather than an offscreen target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, matching the size of the buffer above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    image.rgb.resize(rgba.size() / 4 * 3);
    // GL returns the bottom row first, while Image stores the top row first, so rows are flipped:
    // in a picture 200 high, GL row 0 becomes row 199. Alpha is dropped on the way, four bytes in
    // and three out.
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        for (int c = 0; c < 3; ++c)
          image.rgb[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 3 + c] =
              rgba[(static_cast<size_t>(y) * image.width + x) * 4 + c];
    return image;
  }
  // Only queues the event; it takes effect when a later frame reads the queue. The id ties it to
  // the window under test.
  void PushWindowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.windowID = SDL_GetWindowID(window->handle());
    SDL_PushEvent(&e);
  }
};

// The game builds its scene on another thread while the window opens: an open window leaves the screen the
// game sees alone until it is attached.
class WindowOpenTest : public RenderFixture {};

TEST_F(WindowOpenTest, TheScreenIsTheWindowsOnlyOnceAttached) {
  // A size no window here has, so it shows who set the screen last.
  engine::Camera::SetScreenSize(333, 444);
  std::unique_ptr<engine::Window> opened = engine::Window::Open(SmallWindow());
  if (!opened) GTEST_SKIP() << "no display or GL context here";
  EXPECT_EQ(engine::Camera::ScreenSize(), Vec2(333, 444));
  EXPECT_EQ(engine::Screen::currentResolution(), (engine::Resolution{333, 444}));
  opened->Attach();
  EXPECT_EQ(engine::Camera::ScreenSize(), Vec2(kWidth, kHeight));
  EXPECT_EQ(engine::Screen::currentResolution(), (engine::Resolution{kWidth, kHeight}));
  opened.reset();
  // With the window destroyed, the resolution must follow the camera's value again instead of a
  // window that is gone.
  engine::Camera::SetScreenSize(333, 444);
  EXPECT_EQ(engine::Screen::currentResolution(), (engine::Resolution{333, 444})) << "gone, it is the screen no more";
}

TEST_F(WindowTest, SizesAreDrawablePixelsAndReachTheCameras) {
  EXPECT_EQ(window->drawableWidth(), kWidth);
  EXPECT_EQ(window->drawableHeight(), kHeight);
  EXPECT_EQ(engine::Camera::ScreenSize(), Vec2(kWidth, kHeight));
}

TEST_F(WindowTest, QuitAndCloseStopTheApp) {
  for (Uint32 kind : {Uint32(SDL_QUIT), Uint32(SDL_WINDOWEVENT)}) {
    // A new app for each event, so that a quit request from the first turn cannot satisfy the
    // second.
    engine::App fresh{engine::AppConfig{}};  // becomes the current app
    SDL_Event e{};
    e.type = kind;
    // Matters only for the window event; a quit event has no such field.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
    // Reads the event queue without running a whole frame.
    window->BeginFrame();
    EXPECT_TRUE(fresh.quitRequested()) << "event " << kind;
  }
}

TEST_F(WindowTest, MouseReachesTheInputWithYFromTheBottom) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  // SDL counts y from the top, so 50 here must arrive as kHeight - 50. The left button becomes
  // button 0.
  e.button.x = 30;
  e.button.y = 50;
  SDL_PushEvent(&e);
  app->Frame();
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
  EXPECT_EQ(engine::Input::mousePosition(), Vec3(30, kHeight - 50, 0));
}

TEST_F(WindowTest, LosingFocusOrMinimisingPausesTheApp) {
  auto* recorder = app->scene().CreateObject("Recorder")->AddComponent<PauseRecorder>();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  app->Frame();
  // Minimising and regaining focus arrive within one frame. Focus alone must not resume the app
  // while the window is still minimised, and the second reason to pause must not add another "P".
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  app->Frame();
  EXPECT_EQ(recorder->calls, "P") << "still minimised";
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  app->Frame();
  EXPECT_EQ(recorder->calls, "PR");
}

TEST_F(WindowTest, LosingFocusCancelsAHeldPress) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  app->Frame();
  // The rest makes sense only if the press was taken in first.
  ASSERT_TRUE(engine::Input::GetMouseButton(0));
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  app->Frame();
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  // The button reads as released, but the touch ends as Canceled, which lets the UI tell it from a
  // real release.
  EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  // The cancelled touch is visible for one frame only.
  app->Frame();
  EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(WindowTest, TheWindowShowsTheFramePixelForPixelOrScaledFromAnotherResolution) {
  const Color sky{0.2f, 0.4f, 0.8f, 1.0f};
  const Color red{0.9f, 0.1f, 0.1f, 1.0f};
  AddCamera({0, 0, -5}, {0, 0, 0}, sky);
  // Unlit, so the cube's pixels can be compared with its exact colour.
  AddMesh(engine::Mesh::Cube, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, red, engine::Shading::Unlit);
  const Image frame = Shoot();
  // Copies the frame to the back buffer, where ReadWindow finds it before a swap.
  window->renderer().Present(window->drawableWidth(), window->drawableHeight());
  const Image shown = ReadWindow();
  ASSERT_EQ(shown.width, frame.width);
  ASSERT_EQ(shown.height, frame.height);
  EXPECT_TRUE(shown.rgb == frame.rgb) << "the window differs from the frame";

  // Drawn at half the size, the frame fills the window: the middle shows the cube, a corner the sky.
  window->SetRenderResolution({kWidth / 2, kHeight / 2}, false);
  window->renderer().Render(window->renderWidth(), window->renderHeight());
  window->renderer().Present(window->drawableWidth(), window->drawableHeight());
  const Image scaled = ReadWindow();
  EXPECT_TRUE(Near(scaled.At(kWidth / 2, kHeight / 2), red));
  // Opposite corners, so a frame filling only part of the window is noticed.
  EXPECT_TRUE(Near(scaled.At(4, 4), sky));
  EXPECT_TRUE(Near(scaled.At(kWidth - 4, kHeight - 4), sky));
}

TEST_F(WindowTest, ResizingChangesTheFrameAndTheCameraScreen) {
  SDL_SetWindowSize(window->handle(), 120, 200);
  // A window system may apply the new size later. Frames run until it arrives, for 50 rounds of at
  // least 10 ms, so a refused resize ends in a failure and not an endless loop.
  for (int i = 0; i < 50 && window->drawableWidth() != 120; ++i) {
    SDL_Delay(10);
    app->Frame();
  }
  ASSERT_EQ(window->drawableWidth(), 120);
  EXPECT_EQ(window->drawableHeight(), 200);
  EXPECT_EQ(engine::Camera::ScreenSize(), Vec2(120, 200));
  Image image = Shoot();
  EXPECT_EQ(image.width, 120);
  EXPECT_EQ(image.height, 200);
}

}  // namespace
