// A sorted container that is filled, walked once and dropped: a binary tree, kept roughly balanced by a few rotations
// after each insertion. Equal objects come out in the order in which they went in. It has no lock.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <functional>

namespace www {

template <class T>
struct HTBTreeNode {
    enum Side { Left, Right };

    static Side opposite(Side side) { return side == Left ? Right : Left; }
    Side sideOf(const HTBTreeNode* child) const { return children[Left] == child ? Left : Right; }
    int height() const { return 1 + std::max(depths[Left], depths[Right]); }

    void attach(Side side, HTBTreeNode* child) {
        children[side] = child;
        depths[side] = child ? child->height() : 0;
        if (child) child->parent = this;
    }

    void updateAncestors() {
        for (HTBTreeNode* node = this; node->parent; node = node->parent) {
            node->parent->depths[node->parent->sideOf(node)] = node->height();
        }
    }

    // One rotation cannot balance three nodes in a zig-zag; it only mirrors them.
    bool isZigZag(Side deep) const {
        const HTBTreeNode* pivot = children[deep];
        return !children[opposite(deep)] && !pivot->children[deep] && pivot->depths[opposite(deep)] == 1;
    }

    // The child on the deep side takes this node's place.
    void rotate(Side deep) {
        HTBTreeNode* pivot = children[deep];
        pivot->parent = parent;
        if (parent) parent->children[parent->sideOf(this)] = pivot;
        attach(deep, pivot->children[opposite(deep)]);
        pivot->attach(opposite(deep), this);
        pivot->updateAncestors();
    }

    const HTBTreeNode* leftmost() const {
        const HTBTreeNode* node = this;
        while (node->children[Left]) node = node->children[Left];
        return node;
    }

    T object;
    HTBTreeNode* parent = nullptr;
    std::array<HTBTreeNode*, 2> children{};
    std::array<int, 2> depths{};
};

template <class T>
struct HTBTree {
    // Negative when the first sorts before the second.
    using Compare = std::function<int(const T&, const T&)>;

    explicit HTBTree(Compare order) : compare(std::move(order)) {}
    HTBTree(const HTBTree&) = delete;

    Compare compare;
    std::deque<HTBTreeNode<T>> nodes;
    HTBTreeNode<T>* top = nullptr;
};

template <class T>
void rebalanceFrom(HTBTreeNode<T>* node) {
    using Node = HTBTreeNode<T>;
    constexpr int MOST_ROTATIONS = 7;
    for (int rotations = 0; node && rotations < MOST_ROTATIONS;) {
        int tilt = node->depths[Node::Left] - node->depths[Node::Right];
        if (std::abs(tilt) < 2) {
            node = node->parent;
            continue;
        }
        auto deep = tilt > 0 ? Node::Left : Node::Right;
        rotations = node->isZigZag(deep) ? MOST_ROTATIONS : rotations + 1;
        node->rotate(deep);
    }
}

template <class T>
void HTBTree_add(HTBTree<T>& tree, std::type_identity_t<T> object) {
    using Node = HTBTreeNode<T>;
    Node* added = &tree.nodes.emplace_back(Node{std::move(object)});
    for (Node* node = tree.top; node && !added->parent;) {
        auto side = tree.compare(added->object, node->object) < 0 ? Node::Left : Node::Right;
        if (!node->children[side]) node->attach(side, added);
        node = node->children[side];
    }
    added->updateAncestors();
    rebalanceFrom(added->parent);
    for (tree.top = added; tree.top->parent;) tree.top = tree.top->parent;
}

// The first node for null, and null after the last.
template <class T>
const HTBTreeNode<T>* HTBTree_next(const HTBTree<T>& tree, const std::type_identity_t<HTBTreeNode<T>>* node) {
    using Node = HTBTreeNode<T>;
    if (!node) return tree.top ? tree.top->leftmost() : nullptr;
    if (node->children[Node::Right]) return node->children[Node::Right]->leftmost();
    while (node->parent && node->parent->sideOf(node) == Node::Right) node = node->parent;
    return node->parent;
}

}  // namespace www
