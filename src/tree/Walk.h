#pragma once

#include <boost/container/small_vector.hpp>

#include <zyl/tree/ZylQevBSPTreeNode.h>

namespace zyl {

/// The stack of a walk, which reaches the heap only in a deep tree.
template <class Entry>
using WalkStack = boost::container::small_vector<Entry, 64>;

/// The first node of the subtree that passes the test, or null. A node comes before its children, which are read after
/// the test, and the right subtree before the left one. `Node` may be const; a null start is an empty subtree.
template <class Node, class Test>
Node* FindNode(Node* start, Test&& test) {
  WalkStack<Node*> stack;
  if (start) stack.push_back(start);
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    if (test(*node)) return node;
    if (node->GetLeftChild()) stack.push_back(node->GetLeftChild());
    if (node->GetRightChild()) stack.push_back(node->GetRightChild());
  }
  return nullptr;
}

/// Visits every node of the subtree, in the order of `FindNode`.
template <class Node, class Visit>
void ForEachNode(Node* start, Visit&& visit) {
  FindNode(start, [&](Node& node) {
    visit(node);
    return false;
  });
}

}  // namespace zyl
