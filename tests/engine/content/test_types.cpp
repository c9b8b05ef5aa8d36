/*
 * Ties the type names and keys used in the tests' JSON to C++ classes and their members. Each
 * LT_REFLECT block describes one type, and RegisterTestTypes then touches every one of them.
 * SubMarker adds no field and only names Marker as its base, which lets a reference that asks for
 * a Marker find a SubMarker. Required() applies to the field named just before it, so in Needy it
 * covers marker and markers but not pins.
 */
#include "tests/engine/content/test_types.h"

#include "engine/scene/reflection.h"

using engine::test::AbstractPart;
using engine::test::Marker;
using engine::test::Mover;
using engine::test::Needy;
using engine::test::OtherAsset;
using engine::test::Pinned;
using engine::test::SubMarker;
using engine::test::SubMarkerUser;
using engine::test::Tag;
using engine::test::TestSettings;
using engine::test::Waypoint;

// The string keys are what content files spell out, so renaming one breaks the JSON that uses it
// even when the member keeps its name. The member pointer supplies the C++ type, which decides how
// the JSON value is read.
LT_REFLECT(Mover, "Mover",
           t.Field("flag", &Mover::flag)
               .Field("count", &Mover::count)
               .Field("speed", &Mover::speed)
               .Field("label", &Mover::label)
               .Field("size", &Mover::size)
               .Field("offset", &Mover::offset)
               .Field("turn", &Mover::turn)
               .Field("tint", &Mover::tint)
               .Field("targetObject", &Mover::targetObject)
               .Field("targetTransform", &Mover::targetTransform)
               .Field("partner", &Mover::partner)
               .Field("settings", &Mover::settings)
               .Field("others", &Mover::others)
               .Field("records", &Mover::records)
               .Field("weights", &Mover::weights)
               .Field("points", &Mover::points);)
LT_REFLECT(Marker, "Marker", t.Field("id", &Marker::id);)
LT_REFLECT(SubMarker, "SubMarker", t.Base<Marker>();)
LT_REFLECT(SubMarkerUser, "SubMarkerUser", t.Field("sub", &SubMarkerUser::sub);)
LT_REFLECT(AbstractPart, "AbstractPart", (void)t;)
LT_REFLECT(Waypoint, "Waypoint",
           t.Field("position", &Waypoint::position)
               .Field("anchor", &Waypoint::anchor)
               .Field("nested", &Waypoint::nested);)
LT_REFLECT(Tag, "Tag", t.Field("text", &Tag::text);)
LT_REFLECT(TestSettings, "TestSettings",
           t.Field("gravity", &TestSettings::gravity)
               .Field("enemyMover", &TestSettings::enemyMover)
               .Field("enemyBody", &TestSettings::enemyBody)
               .Field("fallback", &TestSettings::fallback)
               .Field("tags", &TestSettings::tags);)
LT_REFLECT(OtherAsset, "OtherAsset", t.Field("value", &OtherAsset::value);)
LT_REFLECT(Pinned, "Pinned", t.Field("anchor", &Pinned::anchor).Required();)
LT_REFLECT(Needy, "Needy",
           t.Field("marker", &Needy::marker)
               .Required()
               .Field("markers", &Needy::markers)
               .Required()
               .Field("pins", &Needy::pins);)

namespace engine::test {

// The results are dropped because the calls matter only for their effect. A type added above needs
// a line here too.
void RegisterTestTypes() {
  TypeOf<Mover>();
  TypeOf<Marker>();
  TypeOf<SubMarker>();
  TypeOf<SubMarkerUser>();
  TypeOf<AbstractPart>();
  TypeOf<Waypoint>();
  TypeOf<Tag>();
  TypeOf<TestSettings>();
  TypeOf<OtherAsset>();
  TypeOf<Pinned>();
  TypeOf<Needy>();
}

}  // namespace engine::test
