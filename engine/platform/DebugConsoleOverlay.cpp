#include "engine/platform/DebugConsoleOverlay.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/platform/DebugConsole.h"

namespace engine {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Some of the game's log lines are Chinese; their glyphs come from a second font merged into the first.
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kFontPixels = 22.0f;  // at a 1280-pixel-high frame
constexpr std::array<const char*, 4> kLevels{"debug", "info", "warn", "error"};

ImVec4 ColourOf(const ConsoleLine& line) {
  if (line.kind == ConsoleLine::Kind::Command) return {0.55f, 0.85f, 1.0f, 1.0f};
  switch (line.level) {
    case log::Level::Debug: return {0.6f, 0.6f, 0.65f, 1.0f};
    case log::Level::Warn: return {1.0f, 0.8f, 0.35f, 1.0f};
    case log::Level::Error: return {1.0f, 0.45f, 0.4f, 1.0f};
    default: return {0.92f, 0.92f, 0.92f, 1.0f};
  }
}

bool IsKeyboard(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT || e.type == SDL_TEXTEDITING;
}

}  // namespace

struct DebugConsoleOverlay::Impl {
  Window& window;
  ImGuiContext* context = nullptr;
  bool es = false;  // an OpenGL ES context
  bool sdlReady = false;
  bool glReady = false;
  bool fontsLoaded = false;
  bool hasFrame = false;       // draw data of a built frame waits for the window's drawing
  bool focusInput = false;     // the command line takes the keyboard when the console opens
  bool scrollToEnd = false;
  bool scrolledToEnd = false;  // the last frame jumped to the end
  bool dropBackquoteText = false;
  int level = 1;               // index into kLevels
  std::string search;
  std::string input;
  std::size_t shownLines = 0;
  ImVec2 windowPos{0, 0};      // the console's rectangle in frame pixels, for hit tests
  ImVec2 windowSize{0, 0};

  explicit Impl(Window& w) : window(w) {}

  // Pixels of the frame for a point in window units.
  ImVec2 ToFrame(int x, int y) const {
    const float sx = window.windowWidth() > 0 ? static_cast<float>(window.renderWidth()) / window.windowWidth() : 1.0f;
    const float sy = window.windowHeight() > 0 ? static_cast<float>(window.renderHeight()) / window.windowHeight() : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
  }

  bool OverConsole(ImVec2 p) const {
    return p.x >= windowPos.x && p.y >= windowPos.y && p.x < windowPos.x + windowSize.x &&
           p.y < windowPos.y + windowSize.y;
  }

  // True keeps the event from the game.
  bool Filter(const SDL_Event& e) {
    if (!DebugConsole::IsStarted()) return false;
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKQUOTE) {
      if (e.key.repeat == 0) {
        DebugConsole::Toggle();
        focusInput = scrollToEnd = DebugConsole::IsOpen();
      }
      dropBackquoteText = true;  // the key's own character must not land in the command line
      return true;
    }
    if (e.type == SDL_TEXTINPUT && dropBackquoteText && std::string_view(e.text.text) == "`") {
      dropBackquoteText = false;
      return true;
    }
    if (!DebugConsole::IsOpen()) return false;
    ImGui::SetCurrentContext(context);
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (IsKeyboard(e)) return true;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: return OverConsole(ToFrame(e.button.x, e.button.y));
      case SDL_MOUSEWHEEL: return true;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
        return OverConsole({e.tfinger.x * static_cast<float>(window.renderWidth()),
                            e.tfinger.y * static_cast<float>(window.renderHeight())});
      default: return false;
    }
  }

  // At the console's first frame, so a game that never starts it reads no font.
  void LoadFonts() {
    fontsLoaded = true;
    ImGuiIO& io = ImGui::GetIO();
    if (!std::filesystem::exists(kFont)) {
      log::Warn("debug console: {} is missing, the built-in font is used", kFont);
      return;
    }
    io.Fonts->AddFontFromFileTTF(kFont, kFontPixels);
    if (!std::filesystem::exists(kCjkFont)) return;
    ImFontConfig merge;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF(kCjkFont, kFontPixels, &merge, io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
  }

  void BuildFrame() {
    ImGui::SetCurrentContext(context);
    if (!fontsLoaded) LoadFonts();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui draws into the frame, which may be rendered at another size than the window.
    const float width = static_cast<float>(window.renderWidth());
    const float height = static_cast<float>(window.renderHeight());
    const ImVec2 mouse = io.MousePos;
    io.DisplaySize = {width, height};
    io.DisplayFramebufferScale = {1.0f, 1.0f};
    if (mouse.x > -FLT_MAX) {
      const ImVec2 scaled = ToFrame(static_cast<int>(mouse.x), static_cast<int>(mouse.y));
      io.MousePos = scaled;
    }
    io.FontGlobalScale = height / 1280.0f;
    ImGui::NewFrame();
    if (DebugConsole::IsOpen()) DrawConsole(width, height);
    else if (DebugConsole::showsFps()) DrawFps(width, height);
    ImGui::Render();
    hasFrame = true;
  }

  void DrawFps(float width, float height) {
    // At the safe area's top right, where the console's window would begin.
    const ConsoleRect console = DebugConsole::WindowRect(width, height);
    ImGui::SetNextWindowPos({console.x + console.width - 8.0f, console.y + 8.0f}, ImGuiCond_Always, {1.0f, 0.0f});
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##fps", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::Text("%.1f fps", DebugConsole::fps());
    ImGui::End();
    windowSize = {0, 0};
  }

  void DrawConsole(float width, float height) {
    const ConsoleRect rect = DebugConsole::WindowRect(width, height);
    ImGui::SetNextWindowPos({rect.x, rect.y}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({rect.width, rect.height}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.9f);
    ImGui::Begin("Console (` closes)", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                                    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    windowPos = ImGui::GetWindowPos();
    windowSize = ImGui::GetWindowSize();

    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 6.0f);
    ImGui::Combo("##level", &level, kLevels.data(), static_cast<int>(kLevels.size()));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - (DebugConsole::showsFps() ? ImGui::GetFontSize() * 7 : 0));
    ImGui::InputTextWithHint("##search", "search", &search);
    if (DebugConsole::showsFps()) {
      ImGui::SameLine();
      ImGui::Text("%.1f fps", DebugConsole::fps());
    }

    const float commandHeight = ImGui::GetFrameHeightWithSpacing();
    if (ImGui::BeginTabBar("##views")) {
      if (ImGui::BeginTabItem("Log")) {
        DrawLines(commandHeight);
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Analytics")) {
        ImGui::BeginChild("##events", {0, -commandHeight}, true, ImGuiWindowFlags_HorizontalScrollbar);
        for (const std::string& event : DebugConsole::analyticsEvents()) ImGui::TextUnformatted(event.c_str());
        ImGui::EndChild();
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }

    ImGui::SetNextItemWidth(-1.0f);
    if (focusInput) {
      ImGui::SetKeyboardFocusHere();
      focusInput = false;
    }
    if (ImGui::InputTextWithHint("##command", "command (help lists them)", &input, ImGuiInputTextFlags_EnterReturnsTrue)) {
      const std::string line = input;
      input.clear();
      DebugConsole::Execute(line);
      scrollToEnd = true;
      // Enter ends the edit; the line takes the keyboard again at once for the next command.
      ImGui::SetKeyboardFocusHere(-1);
    }
    ImGui::End();
  }

  void DrawLines(float commandHeight) {
    const log::Level minimum = static_cast<log::Level>(level);
    const std::vector<const ConsoleLine*> shown = DebugConsole::Filter(minimum, search);
    ImGui::BeginChild("##lines", {0, -commandHeight}, true, ImGuiWindowFlags_HorizontalScrollbar);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(shown.size()));
    while (clipper.Step())
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(*shown[static_cast<size_t>(i)]));
        ImGui::TextUnformatted(shown[static_cast<size_t>(i)]->text.c_str());
        ImGui::PopStyleColor();
      }
    // New lines keep the view at the end while it is there. A jump to the end is made again the next
    // frame: the scroll bars of the new lines show only then, and they take some of the height.
    const bool atEnd = ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1.0f;
    if (scrollToEnd || scrolledToEnd || (atEnd && shown.size() != shownLines)) ImGui::SetScrollHereY(1.0f);
    scrolledToEnd = scrollToEnd;
    scrollToEnd = false;
    shownLines = shown.size();
    ImGui::EndChild();
  }

  void Draw() {
    if (!hasFrame) return;
    ImGui::SetCurrentContext(context);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The packaged backend is built for desktop OpenGL and asks an ES context for its polygon mode, which ES
    // lacks; that error is the backend's own and must not be taken for the renderer's.
    if (es) {
      while (glGetError() != GL_NO_ERROR) {
      }
    }
  }
};

DebugConsoleOverlay::DebugConsoleOverlay(Window& window) : m_impl(std::make_unique<Impl>(window)) {}

std::unique_ptr<DebugConsoleOverlay> DebugConsoleOverlay::Create(Window& window) {
  std::unique_ptr<DebugConsoleOverlay> overlay(new DebugConsoleOverlay(window));
  Impl& impl = *overlay->m_impl;
  IMGUI_CHECKVERSION();
  impl.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written to the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  impl.es = version && std::string_view(version).find("OpenGL ES") != std::string_view::npos;
  impl.sdlReady = ImGui_ImplSDL2_InitForOpenGL(window.handle(), SDL_GL_GetCurrentContext());
  impl.glReady = impl.sdlReady && ImGui_ImplOpenGL3_Init(impl.es ? "#version 300 es" : "#version 330 core");
  if (!impl.glReady) {
    log::Error("debug console: Dear ImGui cannot start on this window's OpenGL context");
    return nullptr;
  }
  window.SetEventFilter([&impl](const SDL_Event& event) { return impl.Filter(event); });
  window.renderer().SetAfterDraw([&impl](int, int) { impl.Draw(); });
  return overlay;
}

DebugConsoleOverlay::~DebugConsoleOverlay() {
  Impl& impl = *m_impl;
  impl.window.SetEventFilter(nullptr);
  impl.window.renderer().SetAfterDraw(nullptr);
  if (!impl.context) return;
  ImGui::SetCurrentContext(impl.context);
  if (impl.glReady) ImGui_ImplOpenGL3_Shutdown();
  if (impl.sdlReady) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(impl.context);
}

void DebugConsoleOverlay::EndFrame() {
  if (!DebugConsole::IsStarted()) {
    m_impl->hasFrame = false;
    return;
  }
  m_impl->BuildFrame();
}

}  // namespace engine
