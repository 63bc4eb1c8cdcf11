#pragma once
// Object pool of cubes and grooves, first in first out: a level's objects go back deactivated and the
// next level takes them before any new one is made.
#include <deque>

#include "engine/core/Object.h"

class Cube;
class CubeGroove;

class CubePool {
 public:
  static Cube* GetCube();
  static CubeGroove* GetCubeGroove();
  static Cube* CreateNewCube();
  static CubeGroove* CreateNewCubeGroove();
  static void RecycleCube(Cube* cube);
  static void RecycleCubeGroove(CubeGroove* groove);

  // How many objects the pool has had to make since the app started (benchmarks watch these).
  static int CreatedCubeCount() { return s_createdCubes; }
  static int CreatedGrooveCount() { return s_createdGrooves; }

 private:
  template <class T, class Create>
  static T* Take(std::deque<engine::Ref<T>>& pool, Create create);
  template <class T>
  static void Put(std::deque<engine::Ref<T>>& pool, T* object);

  static inline std::deque<engine::Ref<Cube>> m_cubeList;
  static inline std::deque<engine::Ref<CubeGroove>> m_cubeGrooveList;
  static inline int s_createdCubes = 0;
  static inline int s_createdGrooves = 0;
};
