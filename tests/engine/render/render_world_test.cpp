/*
 * Builds a small scene per test, renders it through a back end that counts what it is given, and
 * inspects those counts or the frame the render world last collected. Objects get a mesh filter
 * and a renderer; rendering sorts them into lists such as ground, holes, opaque and transparent,
 * and overlays add their 2D calls. Some tests run a whole runtime frame, while others call the
 * render directly so that no time passes. Bad content is watched through an error log, where it
 * must appear once however often it is rendered.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/null_backend.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "tests/support/error_log.h"

namespace engine {
namespace {

// Gives each test a runtime with an installed render world and an active camera, so that a test
// adds only what it wants drawn.
class RenderWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<NullBackend>();
    // Ownership moves to the render world on the next line, so the address is taken first and is
    // only borrowed.
    null = backend.get();
    world = &RenderWorld::Install(runtime, std::move(backend));
    GameObject* camera = scene().CreateObject("Camera");
    camera->transform().SetPosition({0, 10, -8});
    camera->AddComponent<Camera>();
  }

  Scene& scene() { return runtime.activeScene(); }
  Material* NewMaterial(const char* shader, Color color = {}) {
    // Each material has its own allocation, so the returned addresses stay valid when the vector
    // grows.
    materials.push_back(std::make_unique<Material>());
    materials.back()->shader = shader;
    materials.back()->color = color;
    return materials.back().get();
  }
  // An empty primitive name leaves the object without a mesh, which the hole test uses to supply
  // its own. The material may be null, as for a part that takes its character's.
  MeshRenderer* Primitive(const char* name, const char* primitive, Material* material,
                          Transform* parent = nullptr) {
    GameObject* object = scene().CreateObject(name, parent);
    object->AddComponent<MeshFilter>()->mesh = primitive;
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->material = material;
    return renderer;
  }

  // Members are destroyed in reverse order, so this has to stay declared before runtime.
  std::vector<std::unique_ptr<Material>> materials;  // outlive the runtime's scene
  Runtime runtime;
  NullBackend* null = nullptr;
  RenderWorld* world = nullptr;
};

TEST_F(RenderWorldTest, DrawsActiveEnabledRenderersOnlyEachFrame) {
  Material* lit = NewMaterial("lit");
  Primitive("Box", "cube", lit);
  Primitive("Ball", "sphere", lit);
  MeshRenderer* hidden = Primitive("Hidden", "cube", lit);
  hidden->gameObject()->SetActive(false);
  MeshRenderer* disabled = Primitive("Disabled", "cube", lit);
  disabled->SetEnabled(false);
  MeshRenderer* parent = Primitive("Parent", "cube", lit);
  Primitive("Child", "capsule", lit, parent->transform());
  Primitive("NoMesh", "", lit);

  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(null->framesDrawn(), 1);
  EXPECT_EQ(null->drawCount(), 4);  // box, ball, parent, child

  parent->gameObject()->SetActive(false);  // takes its child along
  hidden->gameObject()->SetActive(true);
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(null->framesDrawn(), 2);
  // Box, ball and the object no longer hidden; parent and child have dropped out.
  EXPECT_EQ(null->drawCount(), 3);

  scene().Destroy(hidden->gameObject());
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(null->drawCount(), 2);
}

TEST_F(RenderWorldTest, WithoutACameraOnlyTheOverlaysDraw) {
  // Each draw appends the id to a shared log, which shows the order, and fills one rectangle, so
  // the quad count shows how many overlays drew.
  struct Overlay : Overlay2D {
    std::vector<int>* log;
    int id;
    void DrawOverlay(Draw2D& draw) override {
      log->push_back(id);
      draw.FillRect({0, 0, 10, 10}, {});
    }
  };
  std::vector<int> log;
  Overlay top{}, bottom{}, middle{};
  top.log = bottom.log = middle.log = &log;
  top.id = 3;
  bottom.id = 1;
  middle.id = 2;
  // Added with orders 10, -5 and 0 but drawn from the lowest up, so the ids come out as 1, 2, 3.
  world->AddOverlay(&top, 10);
  world->AddOverlay(&bottom, -5);
  world->AddOverlay(&middle, 0);

  Primitive("Box", "cube", NewMaterial("lit"));
  Camera::main()->SetEnabled(false);
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(null->drawCount(), 0);
  EXPECT_EQ(null->quads2d(), 3);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

  world->RemoveOverlay(&middle);
  log.clear();
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
}

TEST_F(RenderWorldTest, SortsHolesGroundLinesShadowsAndBlendedThingsIntoTheirPasses) {
  Material* ground = NewMaterial("lit", {0.5f, 0.8f, 0.4f, 1});
  // This flag and not the shader selects the ground list: the material is otherwise plain lit.
  ground->ground = true;
  Material* hole = NewMaterial("hole", {0.2f, 0.2f, 0.3f, 1});
  hole->SetFloat("_Depth", 2.5f);
  // The alpha of one half is what puts this lit material among the transparent draws.
  Material* glass = NewMaterial("lit", {1, 1, 1, 0.5f});
  Material* cutter = NewMaterial("gauge");
  cutter->SetFloat("_Range", 1.025f);

  Primitive("Ground", "plane", ground);
  MeshRenderer* holeRenderer = Primitive("Hole", "", hole);
  auto outline = std::make_shared<Mesh>();
  outline->SetVertices({{0, 0.01f, 0}, {1, 0.01f, 0}, {1, 0.01f, 1}, {0, 0.01f, 1}});
  outline->SetTriangles({0, 1, 3, 1, 2, 3});
  holeRenderer->gameObject()->GetComponent<MeshFilter>()->SetSharedMesh(outline);
  Primitive("Glass", "cube", glass);
  MeshRenderer* gauge = Primitive("Cutter", "cube", cutter);
  gauge->shadowRadius = 0.5f;
  gauge->transform()->SetPosition({2, 0, 2});
  MeshRenderer* sunk = Primitive("Sunk", "cube", NewMaterial("lit"));
  sunk->shadowRadius = 0.5f;
  sunk->transform()->SetPosition({0.5f, -1, 0.5f});  // falling in the hole: casts no shadow

  GameObject* trail = scene().CreateObject("Trail");
  auto* line = trail->AddComponent<LineRenderer>();
  const Vec3 points[] = {{0, 0.1f, 0}, {0, 0.1f, 1}, {1, 0.1f, 2}};
  line->SetPositions(points, 3);
  scene().CreateObject("EmptyTrail")->AddComponent<LineRenderer>();

  GameObject* fx = scene().CreateObject("Fx");
  auto* particles = fx->AddComponent<ParticleSystem>();
  particles->burst = 5;
  // Releases the burst at once: no runtime frame passes before the render, yet five particles are
  // expected in it.
  particles->Play();

  world->Render(runtime);
  const RenderFrame& frame = world->lastFrame();
  ASSERT_EQ(frame.holes.size(), 1u);
  // The frame points at the outline mesh itself and not at a copy, so the mesh has to outlive the
  // use of the frame.
  EXPECT_EQ(frame.holes[0].outline, outline.get());
  EXPECT_FLOAT_EQ(frame.holes[0].depth, 2.5f);
  ASSERT_EQ(frame.ground.size(), 1u);
  ASSERT_EQ(frame.opaque.size(), 2u);  // cutter and the sunk cube
  EXPECT_EQ(frame.opaque[0].shader, ShaderKind::Gauge);
  // The property's 1.025 reaches the draw as a fill of 0.5, so the value is scaled on the way.
  EXPECT_FLOAT_EQ(frame.opaque[0].fill, 0.5f);
  // The cutter's shadow is the only one left: the sunk cube has the same radius but casts none,
  // and the glass was given no radius.
  ASSERT_EQ(frame.shadows.size(), 1u);
  EXPECT_EQ(frame.shadows[0].center, (Vec3{2, 0, 2}));
  ASSERT_EQ(frame.lines.size(), 1u);
  // Three points give two vertices each. The trail without points adds no line at all.
  EXPECT_EQ(frame.lines[0].mesh->vertices().size(), 6u);
  EXPECT_EQ(frame.transparent.size(), 1u + 5u);  // the glass and the particles
  EXPECT_EQ(null->drawCount(), frame.drawCount());
}

TEST_F(RenderWorldTest, CharacterDrawsTheBuiltInFigureAndWhatItHolds) {
  Material* body = NewMaterial("lit", {0.2f, 0.5f, 1, 1});
  Material* metal = NewMaterial("gauge", {0.8f, 0.8f, 0.8f, 1});
  GameObject* player = scene().CreateObject("Player");
  auto* skinned = player->AddComponent<SkinnedMeshRenderer>();
  skinned->material = body;
  MeshRenderer* cutter = Primitive("Cutter", "cube", metal, &player->transform());
  world->Render(runtime);
  ASSERT_EQ(world->lastFrame().opaque.size(),
            static_cast<size_t>(SkinnedMeshRenderer::kFigureParts) + 1);
  EXPECT_EQ(world->lastFrame().opaque[0].color, body->color);
  skinned->SetMaterial(NewMaterial("lit"));
  EXPECT_EQ(cutter->material, metal) << "a held tool keeps its own material";

  // A head bone moves the head part.
  GameObject* headBone = scene().CreateObject("Head", &player->transform());
  headBone->transform().SetLocalPosition({0, 2, 0});
  skinned->head = &headBone->transform();
  world->Render(runtime);
  // Elements 12 to 14 of the matrix hold the translation, so 13 is the height. The player stands
  // at the origin, which makes the bone's local height of 2 the world height too. Entry 1 of the
  // opaque list is the head, after the body.
  EXPECT_FLOAT_EQ(world->lastFrame().opaque[1].model[13], 2);
}

TEST_F(RenderWorldTest, CharacterAuthoredFromPartsPassesItsMaterialOn) {
  Material* normal = NewMaterial("lit", {1, 0.3f, 0.3f, 1});
  Material* eyes = NewMaterial("unlit", {0, 0, 0, 1});
  Material* neutral = NewMaterial("lit", {0.6f, 0.6f, 0.6f, 1});
  GameObject* enemy = scene().CreateObject("Enemy");
  auto* skinned = enemy->AddComponent<SkinnedMeshRenderer>();
  skinned->material = normal;
  // Without this the built-in figure would be drawn along with the parts.
  skinned->drawFigure = false;
  MeshRenderer* bodyPart = Primitive("Body", "capsule", normal, &enemy->transform());
  MeshRenderer* eyePart = Primitive("Eye", "sphere", eyes, &enemy->transform());
  MeshRenderer* bare = Primitive("Arm", "capsule", nullptr, bodyPart->transform());

  world->Render(runtime);
  EXPECT_EQ(world->lastFrame().opaque.size(), 3u) << "the parts only, no built-in figure";

  // The new material goes to parts that had the old one or started with none, including the arm
  // two levels down. The eye has a material of its own and keeps it.
  skinned->SetMaterial(neutral);
  EXPECT_EQ(skinned->material, neutral);
  EXPECT_EQ(bodyPart->material, neutral);
  EXPECT_EQ(bare->material, neutral);
  EXPECT_EQ(eyePart->material, eyes);
}

TEST_F(RenderWorldTest, BadMaterialIsReportedOnceByName) {
  test_support::ErrorLog errors;
  Material* bad = NewMaterial("glow");
  bad->assetPath = "materials/enemy";
  Primitive("A", "cube", bad);
  Primitive("B", "cube", bad);
  world->Render(runtime);
  // Two users and two renders give four chances to report the same material.
  world->Render(runtime);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("assets/materials/enemy.json: shader: expected a shader"),
            std::string::npos)
      << errors.lines[0];
  EXPECT_EQ(world->lastFrame().opaque.size(), 2u) << "still drawn, lit";
}

TEST_F(RenderWorldTest, UnknownPrimitiveNameIsReportedAndDrawsNothing) {
  test_support::ErrorLog errors;
  // As the content loader builds it: fields are set before the object wakes.
  GameObject* crate = scene().CreateObject("Crate");
  crate->SetActive(false);
  crate->AddComponent<MeshFilter>()->mesh = "cubee";
  crate->AddComponent<MeshRenderer>()->material = NewMaterial("lit");
  // Activation is what triggers the check of the mesh name, which is why the error is expected
  // before any render.
  crate->SetActive(true);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("MeshFilter on \"Crate\": mesh: expected a primitive (cube, "
                                 "plane, quad, sphere, capsule or cylinder), got \"cubee\""),
            std::string::npos)
      << errors.lines[0];
  world->Render(runtime);
  EXPECT_EQ(null->drawCount(), 0);
}

TEST_F(RenderWorldTest, UnknownDepthTextureFlagsAreReportedAndIgnored) {
  test_support::ErrorLog errors;
  Camera::main()->depthTextureMode = DepthTextureDepth | DepthTextureMotionVectors;
  world->Render(runtime);
  EXPECT_EQ(world->lastFrame().view.depthTextureMode, 5);
  EXPECT_TRUE(errors.lines.empty());

  GameObject* other = scene().CreateObject("Overhead");
  // With the first camera off, the new one supplies the view.
  Camera::main()->SetEnabled(false);
  other->AddComponent<Camera>()->depthTextureMode = 9;
  world->Render(runtime);
  world->Render(runtime);
  // 9 shares its lowest bit with the accepted 5, yet the result is 0 and not 1: an unknown bit
  // discards the whole value instead of being masked off.
  EXPECT_EQ(world->lastFrame().view.depthTextureMode, 0);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("Camera on \"Overhead\": depthTextureMode: expected a "
                                 "combination of the flags"),
            std::string::npos)
      << errors.lines[0];
}

TEST(NullBackendTextures, BadSizesGiveNoTextureAndHandlesAreDistinct) {
  NullBackend backend;
  const uint8_t pixels[16] = {};
  EXPECT_EQ(backend.CreateTexture(0, 2, pixels), kNoTexture);
  EXPECT_EQ(backend.CreateTexture(2, 2, nullptr), kNoTexture);
  TextureHandle a = backend.CreateTexture(2, 2, pixels);
  TextureHandle b = backend.CreateTexture(2, 2, pixels);
  EXPECT_NE(a, kNoTexture);
  EXPECT_NE(a, b);
  backend.DestroyTexture(a);
  EXPECT_FALSE(backend.HasTexture(a));
  EXPECT_TRUE(backend.HasTexture(b));
}

TEST_F(RenderWorldTest, ADrawOffsetMovesThePictureAndNotTheObject) {
  MeshRenderer* box = Primitive("Box", "cube", NewMaterial("lit"));
  box->transform()->SetPosition({1, 0, 2});
  box->drawOffset = {0.5f, 0, -0.25f};
  world->Render(runtime);
  const RenderFrame& frame = world->lastFrame();
  ASSERT_EQ(frame.opaque.size(), 1u);
  // 1 + 0.5 = 1.5 along x and 2 - 0.25 = 1.75 along z. The offset is added to the draw's matrix
  // only, so code that reads the object's position does not see it.
  EXPECT_FLOAT_EQ(frame.opaque[0].model[12], 1.5f);
  EXPECT_FLOAT_EQ(frame.opaque[0].model[14], 1.75f);
  EXPECT_EQ(box->transform()->position(), (Vec3{1, 0, 2}));
}

// A back end that ignores the scene (the headless run's) still gets the frame's view and the
// overlays' 2D calls, and the camera's bad flags are still reported; only the draw commands
// are left out.
TEST(RenderWorldSkippingTheScene, CollectsNoCommandsButStillDrawsTheViewAndOverlays) {
  struct Overlay : Overlay2D {
    void DrawOverlay(Draw2D& draw) override { draw.FillRect({0, 0, 10, 10}, {}); }
  };
  Material lit;  // outlives the scene
  lit.shader = "lit";
  Runtime runtime;
  auto backend = std::make_unique<NullBackend>(NullBackend::Scene::Skipped);
  NullBackend* null = backend.get();
  RenderWorld& world = RenderWorld::Install(runtime, std::move(backend));
  Overlay overlay;
  world.AddOverlay(&overlay);
  GameObject* eye = runtime.activeScene().CreateObject("Camera");
  eye->transform().SetPosition({0, 10, -8});
  auto* camera = eye->AddComponent<Camera>();
  camera->depthTextureMode = 9;
  GameObject* box = runtime.activeScene().CreateObject("Box");
  box->AddComponent<MeshFilter>()->mesh = "cube";
  box->AddComponent<MeshRenderer>()->material = &lit;

  // Created after the setup, so it collects only what is reported from the frame on.
  test_support::ErrorLog errors;
  runtime.RunFrame(1 / 60.0f);
  EXPECT_EQ(null->framesDrawn(), 1);
  EXPECT_EQ(null->drawCount(), 0);
  // The count above shows that nothing reached the back end; this one shows that no commands were
  // collected in the first place.
  EXPECT_EQ(world.lastFrame().drawCount(), 0);
  EXPECT_EQ(null->quads2d(), 1);
  EXPECT_TRUE(world.lastFrame().view.hasCamera);
  EXPECT_EQ(world.lastFrame().view.cameraPosition, (Vec3{0, 10, -8}));
  EXPECT_EQ(errors.lines.size(), 1u) << "the camera's flags are checked as when drawing";
  // The overlay is destroyed before the runtime, so it is unregistered while it still exists.
  world.RemoveOverlay(&overlay);
}

}  // namespace
}  // namespace engine
