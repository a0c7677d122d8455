// An AVL tree with parent links whose nodes live inside the objects they order, so that bookkeeping
// never allocates. Links are 32-bit addresses: nodes always lie in low memory. The header may lie
// anywhere, so the root's parent link is 0 and every operation is handed the header.
#pragma once

#include <cstdint>

struct AvlNode
{
    std::uint32_t parent;   // 0 for the root
    std::uint32_t child[2]; // left, right
    std::uint32_t item;     // the key
    std::int8_t balance;    // height(right) - height(left)
    std::uint8_t direction; // scratch: the side taken on an insertion's path
    std::uint16_t unused;
};
static_assert(sizeof(AvlNode) == 20);

struct AvlTree
{
    AvlNode head; // head.child[0] holds the root
    std::uint32_t leftmost;
    std::uint32_t rightmost;
    std::uint32_t count;

    void Init();
    AvlNode* Root() const;
    AvlNode* First() const;
    AvlNode* Last() const;

    // The first node in order whose key is >= key (resp. > key), or NULL.
    AvlNode* LowerBound(std::uint32_t key) const;
    AvlNode* UpperBound(std::uint32_t key) const;
    // Links a node that is in no tree; it goes before every node of an equal key.
    void Insert(AvlNode* node, std::uint32_t key);
    void Erase(AvlNode* node);
    // Puts replacement (in no tree) in the place of node; the replacement keeps its own item.
    void Replace(AvlNode* node, AvlNode* replacement);

    static AvlNode* Next(const AvlNode* node);
    static AvlNode* Prev(const AvlNode* node);

private:
    void SetChildOf(AvlNode* parent, int side, AvlNode* node);
    void Rotate(AvlNode* top, int side);
};
static_assert(sizeof(AvlTree) == 32);
