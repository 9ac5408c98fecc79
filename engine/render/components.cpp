// Small render components: cameras' matrices and the generated-mesh helpers.
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Uses position and rotation only, so the object's own scale does not enter the view.
Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Engine space is left-handed with +Z forward; GL eye space looks down -Z, so mirror Z.
  const Mat4 worldFromCamera = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The inverse runs first and the mirror last: a point 5 units ahead has z = 5 in camera space
  // and -5 in eye space. The mirror also reverses triangle winding, which is why drawSurfaces
  // treats clockwise as front.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(worldFromCamera);
}

Mat4 Camera::projectionMatrix(float aspect) const {
  // These limits keep the projection finite, since it divides by the aspect, the tangent of half
  // the angle and the distance between the planes. A near plane of 0.3 with a far plane of 0.3
  // gives a far plane of 1.3.
  const float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
  const float farPlane = farClipPlane > nearPlane + 1e-3f ? farClipPlane : nearPlane + 1.0f;
  const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect > 1e-6f ? aspect : 1.0f, nearPlane, farPlane);
}

// Builds the ray by taking the pixel back through the inverse of the same projection and view that
// drawing uses, at two depths. The pixel is relative to the whole screen, not to the viewport.
void Camera::screenRay(const Vec2& pixel, const Vec2& screen, Vec3& origin, Vec3& direction) const {
  const Vec2 vpSize{screen.x * viewport.z, screen.y * viewport.w};
  const Vec2 vpMin{screen.x * viewport.x, screen.y * viewport.y};
  // Maps the viewport to -1..1. On an 800 by 600 screen with a viewport of (0.5, 0, 0.5, 1), pixel
  // (600, 300) gives (600 - 400) / 400 * 2 - 1 = 0 and 300 / 600 * 2 - 1 = 0, the centre. The
  // minimum size of 1 prevents a division by zero.
  const Vec2 ndc = (pixel - vpMin) / glm::max(vpSize, Vec2(1.0f)) * 2.0f - 1.0f;
  const Mat4 inv = glm::inverse(projectionMatrix(vpSize.x / glm::max(vpSize.y, 1.0f)) * viewMatrix());
  // Depth -1 is the near plane and 1 the far plane in GL clip space. Both points need the division
  // by w before they can be subtracted, and the ray starts on the near plane rather than at the
  // camera's position.
  Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  origin = Vec3(a);
  direction = glm::normalize(Vec3(b) - Vec3(a));
}

namespace {
// Returns null after logging, and the rebuild methods then return before making a mesh.
MeshRenderer* rendererFor(Behaviour& b, const char* what) {
  auto* r = b.gameObject().getComponent<MeshRenderer>();
  if (!r) Log::error("{} on \"{}\" needs a MeshRenderer", what, b.gameObject().path());
  return r;
}
}  // namespace

void StripMesh::rebuild() {
  MeshRenderer* r = rendererFor(*this, "StripMesh");
  if (!r) return;
  auto mesh = makeStrip(points, width, thickness, uvLength);
  // The recipe captures copies of the fields, not the component, so it still describes this mesh
  // after the fields change or the component is gone. A new input to makeStrip must be added to
  // the call above, the capture list and the call inside.
  mesh->setSource(remadeBy([points = points, width = width, thickness = thickness, uvLength = uvLength] {
    return makeStrip(points, width, thickness, uvLength);
  }));
  r->setMesh(std::move(mesh));
  // Only fills a gap; a material already set survives each rebuild.
  if (!r->material) r->setMaterial(builtinMaterial("road"));
}

void HeapMesh::rebuild() {
  MeshRenderer* r = rendererFor(*this, "HeapMesh");
  if (!r) return;
  // Converted once, so the first build and the recipe use the same seed value.
  const auto heapSeed = static_cast<std::uint32_t>(seed);
  auto mesh = makeHeap(radius, segments, heapSeed, roughness);
  mesh->setSource(remadeBy([radius = radius, segments = segments, heapSeed, roughness = roughness] {
    return makeHeap(radius, segments, heapSeed, roughness);
  }));
  r->setMesh(std::move(mesh));
  if (!r->material) r->setMaterial(builtinMaterial("patch"));
}

// The registered names are plain strings, so renaming a member does not change the name it is
// registered under.
void Renderer::registerType(TypeRegistry& r) {
  r.add<Renderer>("Renderer")
      .field("castShadows", &Renderer::castShadows)
      .field("receiveShadows", &Renderer::receiveShadows);
}

// The two shadow flags come from Renderer through inherits and are not listed again here.
void MeshRenderer::registerType(TypeRegistry& r) {
  r.add<MeshRenderer>("MeshRenderer")
      .inherits<Renderer>()
      .field("mesh", &MeshRenderer::mesh)
      .field("material", &MeshRenderer::material)
      .field("farMesh", &MeshRenderer::farMesh)
      .field("farDistance", &MeshRenderer::farDistance);
}

void StripMesh::registerType(TypeRegistry& r) {
  r.add<StripMesh>("StripMesh")
      .field("points", &StripMesh::points)
      .field("width", &StripMesh::width)
      .field("thickness", &StripMesh::thickness)
      .field("uvLength", &StripMesh::uvLength)
      .executionOrder(-100);
}

void HeapMesh::registerType(TypeRegistry& r) {
  r.add<HeapMesh>("HeapMesh")
      .field("radius", &HeapMesh::radius)
      .field("segments", &HeapMesh::segments)
      .field("seed", &HeapMesh::seed)
      .field("roughness", &HeapMesh::roughness)
      .executionOrder(-100);
}

void Camera::registerType(TypeRegistry& r) {
  r.add<Camera>("Camera")
      .field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("viewport", &Camera::viewport)
      .field("cullingMask", &Camera::cullingMask);
}

void Light::registerType(TypeRegistry& r) {
  r.add<Light>("Light")
      .field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("shadows", &Light::shadows)
      .field("shadowStrength", &Light::shadowStrength)
      .field("shadowDistance", &Light::shadowDistance);
}

void RenderEnvironment::registerType(TypeRegistry& r) {
  r.add<RenderEnvironment>("RenderEnvironment")
      .field("skyTop", &RenderEnvironment::skyTop)
      .field("skyHorizon", &RenderEnvironment::skyHorizon)
      .field("groundColor", &RenderEnvironment::groundColor)
      .field("ambientSky", &RenderEnvironment::ambientSky)
      .field("ambientGround", &RenderEnvironment::ambientGround)
      .field("ambientIntensity", &RenderEnvironment::ambientIntensity)
      .field("fog", &RenderEnvironment::fog)
      .field("fogColor", &RenderEnvironment::fogColor)
      .field("fogStart", &RenderEnvironment::fogStart)
      .field("fogEnd", &RenderEnvironment::fogEnd);
}

// Returns null when no camera is active and enabled, so callers must check the result.
Camera* shownCamera(World& world, Ref<Camera>& cached) {
  if (cached && cached->isActiveAndEnabled()) return cached.get();
  // The reference doubles as the best camera so far in the loop, so the old one must be cleared
  // first or it would compete by its depth while not drawing.
  cached.reset();
  for (Camera* cam : world.findObjectsOfType<Camera>()) {
    // On equal depth the later camera found wins: depths 0, 1, 1 give the third.
    if (cam->isActiveAndEnabled() && (!cached || cam->depth >= cached->depth)) cached.reset(cam);
  }
  return cached.get();
}

}  // namespace engine
