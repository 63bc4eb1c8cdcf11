/*
 * Runs an app with a real window for render tests and turns its frames into pixels that can be
 * compared. SetUp starts the app, Open gives it a window, the Add helpers fill the scene, and
 * Shoot runs a frame and reads its screenshot back from a PNG in the test's folder. Errors logged
 * from before the app starts until after it is gone are gathered in a file-level list, and those a
 * test has not taken fail it.
 */
#include "RenderFixture.h"

#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <string_view>
#include <utility>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/log/Log.h"

namespace render_test {
namespace {

// Kept outside the fixture because the log listener is a plain function, registered here without a
// context pointer.
std::vector<std::string> g_errors;

void RecordErrors(engine::log::Level level, std::string_view line, void*) {
  if (level >= engine::log::Level::Error) g_errors.emplace_back(line);
}

}  // namespace

// Leaves the list empty, so a test that provokes errors on purpose can take them and TearDown will
// find none.
std::vector<std::string> RenderFixture::TakeErrors() { return std::exchange(g_errors, {}); }

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  // The rows are stored from the top, so y is flipped: in a 180 by 320 image, (2, 0) is in row 319
  // and starts at byte (319 * 180 + 2) * 3 = 172266.
  const unsigned char* p = &rgb[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
}

// Compares each channel by itself and ignores alpha. With the default tolerance, a channel may be
// off by 2 of 255 steps but not by 3.
testing::AssertionResult Near(const Color& a, const Color& e, float tolerance) {
  if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "colour (" << a.r << ", " << a.g << ", " << a.b << ") is not near (" << e.r
                                     << ", " << e.g << ", " << e.b << ")";
}

void RenderFixture::SetUp() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  // The process id and both test names keep tests that run at the same time out of each other's
  // folders.
  std::string name = std::string("mosaic-render-") + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                     info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(dir);
  g_errors.clear();
  // Set before the app is created, so that errors from its start are caught.
  engine::log::SetListener(&RecordErrors, nullptr);
  app = std::make_unique<engine::App>(engine::AppConfig{});
}

void RenderFixture::TearDown() {
  // The app goes first, while the listener is still set, so errors during its shutdown count too.
  app.reset();
  engine::log::SetListener(nullptr, nullptr);
  for (const std::string& line : TakeErrors()) ADD_FAILURE() << "logged: " << line;
  std::error_code ec;
  // The error code overload keeps a failed clean-up from throwing.
  std::filesystem::remove_all(dir, ec);
}

engine::WindowConfig RenderFixture::SmallWindow() {
  engine::WindowConfig config;
  config.width = kWidth;
  config.height = kHeight;
  config.fitToDesktop = false;
  config.vsync = false;
  return config;
}

bool RenderFixture::Open(engine::WindowConfig config) {
  // Without a window nothing is added to the app, and the caller has to stop there, since Shoot
  // uses the window pointer.
  auto created = engine::Window::Create(config);
  if (!created) return false;
  // The app owns the window; the fixture keeps a plain pointer to it.
  window = &app->AddSubsystem(std::move(created));
  app->AddSubsystem(std::make_unique<engine::InputSubsystem>());
  return true;
}

engine::Camera* RenderFixture::AddCamera(const Vec3& position, const Vec3& lookAt, const Color& background) {
  engine::GameObject* object = app->scene().CreateObject("Main Camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition(position);
  // The two points must differ, as a zero direction cannot be normalised, and a view straight up
  // or down leaves the roll undefined.
  object->transform().SetRotation(glm::quatLookAtLH(glm::normalize(lookAt - position), Vec3(0, 1, 0)));
  auto* camera = object->AddComponent<engine::Camera>();
  camera->SetBackgroundColor(background);
  return camera;
}

engine::GameObject* RenderFixture::AddMesh(engine::Mesh mesh, const Vec3& position, const Vec3& scale,
                                           const Color& color, engine::Shading shading) {
  // Every mesh gets its own material, so changing one leaves the others as they are.
  auto material = std::make_shared<engine::Material>();
  material->color = color;
  material->shading = shading;
  engine::GameObject* object = app->scene().CreateObject("Mesh");
  object->transform().SetPosition(position);
  object->transform().SetLocalScale(scale);
  object->AddComponent<engine::MeshRenderer>(mesh, material);
  return object;
}

Image RenderFixture::Shoot() {
  app->Frame();
  const std::filesystem::path file = dir / "shot.png";
  Image image;
  // On failure the image stays 0 by 0, and At then returns the clear colour for any point.
  if (!window->renderer().Screenshot(file)) {
    ADD_FAILURE() << "no screenshot";
    return image;
  }
  int channels = 0;
  // The final 3 makes the loader return three bytes per pixel whatever the file holds; the file's
  // own count goes to channels.
  unsigned char* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 3);
  if (!pixels) {
    ADD_FAILURE() << "screenshot unreadable";
    return image;
  }
  image.rgb.assign(pixels, pixels + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  stbi_image_free(pixels);
  return image;
}

}  // namespace render_test
