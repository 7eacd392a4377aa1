#pragma once

#include <vector>

#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Export.h>

class ZylIPolyMesh;

/// Writes points and triangles as OBJ text with six significant digits, and reads back that layout and no other: the
/// line "g default", the vertices, the line "g face_0", the triangles. Indices in memory count from 0.
class ZYL_API ObjFile {
 public:
  /// What the operations answer.
  enum Result {
    kDone = 0,
    kUnusable = 1,        ///< The file cannot be opened or written, or the mesh is null or refuses an element.
    kNoFirstGroup = 2,    ///< The file does not start with a group.
    kNoDefaultGroup = 3,  ///< The first group is not the default one.
    kBadVertices = 4,     ///< The vertices are damaged, or no group follows them.
    kBadFaces = 5,        ///< The second group is not that of the faces, or a face is damaged.
  };

  /// Vertices only, without the group of the faces.
  static int CreateObjFile(const char* iPath, const std::vector<ZylMathPoint*>& iPoints);
  /// Three coordinates to a vertex and three indices to a triangle; the indices may be null.
  static int CreateObjFile(const char* iPath, int iNbVertices, int iNbTriangles, const double* iCoordinates,
                           const int* iIndices);
  static int CreateObjFile(const char* iPath, const ZylIPolyMesh* iMesh);

  /// The caller frees the arrays with `delete[]`. They are null when they would be empty and after a failure.
  static int ReadObjFile(const char* iPath, int& oNbVertices, int& oNbTriangles, double*& oCoordinates, int*& oIndices);
  /// Appends to the mesh. A damaged file, or a face that names a vertex which the file lacks, adds nothing.
  static int ReadPolyMeshFromObjFile(const char* iPath, ZylIPolyMesh* ioMesh);
};
