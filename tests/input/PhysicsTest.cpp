// 2D colliders on layers and the casts, nearest first.
#include <gtest/gtest.h>

#include "engine/physics/Physics2D.h"
#include "input/InputManager.h"
#include "tests/support/EngineTest.h"

namespace kivvo {
namespace {

// Places colliders by hand and compares what the point test, the rays through the planes and the
// rays within the plane report. Make puts one collider on a new object at a given place and layer,
// and each test then sets the sizes it needs. SetUp defines the game's layers, since the masks are
// built from their names.
class PhysicsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DefineGameLayers();
    }
    template <typename C>
    C* Make(const char* name, Vec3 at, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->localPosition = at;
        o->layer = layer;
        return o->AddComponent<C>();
    }
};

TEST_F(PhysicsTest, ShapesFollowTheirTransform) {
    auto* box = Make<BoxCollider2D>("box", {10, 0, 0}, 0);
    box->size = {4, 2};
    box->gameObject()->localRotation = 90;  // now 2 wide, 4 high
    auto* circle = Make<CircleCollider2D>("circle", {0, 10, 0}, 0);
    circle->radius = 1;
    circle->gameObject()->localScale = {3, 1, 1};  // radius × largest scale
    auto* poly = Make<PolygonCollider2D>("triangle", {-10, 0, 0}, 0);
    poly->points = {{0, 0}, {4, 0}, {0, 4}};
    struct Case {
        Vec2 p;
        Collider2D* expected;
    };
    // The turned box covers x 9 to 11 and y −2 to 2, so (11.5, 0) misses it though the unturned
    // box would reach x 12. The circle's radius becomes 1 × 3, which puts 2.9 inside and 3.1
    // outside. The point (−7, 3) is (3, 3) in the triangle's own space, beyond the slanted edge
    // where x + y = 4.
    for (Case c : {Case{{10, 1.9f}, box}, Case{{11.5f, 0}, nullptr}, Case{{2.9f, 10}, circle}, Case{{3.1f, 10}, nullptr},
                   Case{{-9, 1}, poly}, Case{{-7, 3}, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(Physics2D::OverlapPoint(c.p), c.expected);
    }
}

TEST_F(PhysicsTest, RayThroughThePlanesFindsTheNearestOnTheMaskedLayers) {
    int kivvo = Layers::NameToLayer("Kivvo"), elements = Layers::NameToLayer("InteractableElements");
    ASSERT_EQ(kivvo, 9);
    ASSERT_EQ(elements, 8);
    // The far one is made first, so the order of creation cannot pass for the order of distance.
    // From z −10 the planes lie 15, 8 and 5 away; the nearest is on a layer outside the mask and
    // must not appear.
    auto* far = Make<CircleCollider2D>("far", {0, 0, 5}, elements);
    auto* near = Make<CircleCollider2D>("near", {0, 0, -2}, kivvo);
    auto* other = Make<CircleCollider2D>("other layer", {0, 0, -5}, 0);
    (void)other;
    Ray ray{{0.2f, 0, -10}, {0, 0, 1}};
    uint32_t mask = Layers::GetMask({"InteractableElements", "Kivvo"});
    auto hits = Physics2D::GetRayIntersectionAll(ray, Physics2D::INFINITE, mask);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, near);
    EXPECT_EQ(hits[1].collider, far);
    EXPECT_FLOAT_EQ(hits[0].distance, 8);
    // The near one is within reach at 8 but its layer is not in this mask, and the far one needs
    // 15.
    EXPECT_EQ(Physics2D::GetRayIntersection(ray, 9, Layers::GetMask({"InteractableElements"})).collider, nullptr)
        << "the far one lies beyond the distance";
    near->SetEnabled(false);
    EXPECT_EQ(Physics2D::GetRayIntersection(ray, Physics2D::INFINITE, mask).collider, far);
}

TEST_F(PhysicsTest, InPlaneRaycastsAreOrderedByDistance) {
    // Sizes are left at their defaults here: the box's near side is at 4.5 and the circle's at
    // 9.5, half a unit before each centre.
    auto* a = Make<BoxCollider2D>("a", {5, 0, 0}, 0);
    auto* b = Make<CircleCollider2D>("b", {10, 0, 0}, 0);
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, a);
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
    EXPECT_EQ(hits[1].collider, b);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-4f);
    EXPECT_EQ(Physics2D::Raycast({5, 0}, {0, 1}).collider, a) << "a ray that starts inside hits at once";
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 0}).collider, nullptr) << "no direction, no hit";
    EXPECT_FALSE(Layers::Define(3, "Reserved")) << "engine layers are not renamed";
}

}  // namespace
}  // namespace kivvo
