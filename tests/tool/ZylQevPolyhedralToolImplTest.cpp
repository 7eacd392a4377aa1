/*
 * Adds closed meshes as parts of a polyhedral tool and checks which are refused, what is reported
 * about overlaps and how the whole is measured. AddToolPart answers the number of the new part,
 * counted from 1, or a negative code. A refused mesh leaves the tool as it was.
 */
#include <gtest/gtest.h>

#include <zyl/tool/ZylQevPolyhedralToolImpl.h>
#include <zyl/tool/ZylQevToolUtilities.h>

#include "support/Console.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

class ZylQevPolyhedralToolImplTest : public testing::Test {
 protected:
  int Add(const IndexedMesh& shape, unsigned userID = 0) { return m_Tool->AddToolPart({0, userID, NewMesh(shape)}); }

  Ref<ZylQevPolyhedralTool> m_Tool = Adopt(ZylCreateQevPolyhedralTool());
};

TEST_F(ZylQevPolyhedralToolImplTest, RefusesMeshesThatBoundNoSolid) {
  EXPECT_EQ(m_Tool->AddToolPart({}), -1);
  EXPECT_EQ(Add(PlateShape(2, 2)), -1);
  // One mesh made of two cubes that cut through each other has a code of its own, unlike the
  // missing mesh and the open plate.
  EXPECT_EQ(Add(Joined(CubeShape(), Moved(CubeShape(), {0.5, 0.25, 0.25}))), -3);
  EXPECT_EQ(m_Tool->GetNbToolPart(), 0);
  EXPECT_EQ(m_Tool->GetHeigh(), 0);
}

TEST_F(ZylQevPolyhedralToolImplTest, AcceptsOverlappingPartsWithALine) {
  const CapturedConsole console;
  EXPECT_EQ(Add(CubeShape()), 1);
  EXPECT_EQ(Add(Moved(CubeShape(), {0, 0, 1}), 42), 2);
  EXPECT_EQ(console.Text(), "");
  // Lifted by 1.5, this cube reaches into the second one, lifted by 1. The part is still accepted
  // and the overlap is only reported.
  EXPECT_EQ(Add(Moved(CubeShape(), {0, 0, 1.5})), 3);
  EXPECT_EQ(console.Text(),
            "ZylQevPolyhedralToolImpl::AddToolPart : some meshes have intersection with non null volume\n");

  unsigned tag = 0;
  EXPECT_EQ(m_Tool->GetAssociatedTagFromToolPartID(2, tag), 0);
  EXPECT_EQ(tag, 42u);
  EXPECT_EQ(m_Tool->GetAssociatedTagFromToolPartID(0, tag), -1);
  // There is no part 4, and the answer has attribute 2.
  EXPECT_EQ(m_Tool->GetToolPart(4)._Attribute, 2u);
}

TEST_F(ZylQevPolyhedralToolImplTest, MeasuresAllItsParts) {
  Add(BoxShape({-6, -8, 0}, {6, 8, 5}));
  Add(BoxShape({-1, -1, 5}, {1, 1, 30}));
  EXPECT_EQ(m_Tool->GetHeigh(), 30);

  ZylQevToolUtilities utilities(m_Tool.get());
  double low = 0, high = 0, radius = 0;
  ASSERT_EQ(utilities.ComputeBoundingSausage(low, high, radius), 0);
  // The radius is the distance of the corner (6, 8) from the axis, sqrt(36 + 64) = 10.
  EXPECT_EQ(std::tuple(low, high, radius), std::tuple(0, 30, 10));
  EXPECT_EQ(utilities.ComputeMaxRadius(), 10);

  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  ASSERT_EQ(utilities.BuildMesh(mesh.get()), 0);
  // The boxes meet at z = 5 without overlapping, so their volumes add up: 960 + 100.
  EXPECT_NEAR(MeshVolume(*mesh), 12 * 16 * 5 + 4 * 25, 1e-9);
}

}  // namespace
}  // namespace zyl::test
