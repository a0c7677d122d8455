/*
 * Keeps nodes embedded in other objects sorted by a 32-bit key in a height-balanced binary tree.
 * Insert and Erase relink nodes and then repair balances along the affected path, restructuring
 * through Rotate, which hangs the raised node with SetChildOf. The header caches both ends, so
 * First and Last need no descent, and Insert, Erase and Replace keep those caches current. Nothing
 * here allocates, frees or locks: callers own the nodes and must serialise changes.
 */
#include "Extern/Base/common/src/base/memory/avltree.h"

#include "platform/addr32.h"

#include <cstring>

namespace
{
AvlNode* N(std::uint32_t word)
{
    return ADDR32_ToPtrAs<AvlNode>(word);
}

std::uint32_t W(const AvlNode* node)
{
    return ADDR32_FromPtr(node);
}

AvlNode* Child(const AvlNode* node, int side)
{
    return N(node->child[side]);
}

int SideOf(const AvlNode* parent, const AvlNode* node)
{
    // Compares with the right link only, so node must still be linked under parent: an unlinked
    // node would count as left.
    return parent->child[1] == W(node) ? 1 : 0;
}
} // namespace

void AvlTree::Init()
{
    std::memset(this, 0, sizeof *this);
}

AvlNode* AvlTree::Root() const
{
    return N(head.child[0]);
}

AvlNode* AvlTree::First() const
{
    return N(leftmost);
}

AvlNode* AvlTree::Last() const
{
    return N(rightmost);
}

// A match is kept while the search goes on to its left for an earlier one. With keys 10, 20, 20,
// 30, asking for 20 gives the first 20, 25 gives 30, and 31 gives null.
AvlNode* AvlTree::LowerBound(std::uint32_t key) const
{
    AvlNode* result = nullptr;
    for (AvlNode* p = Root(); p;)
    {
        if (p->item >= key)
        {
            result = p;
            p = Child(p, 0);
        }
        else
        {
            p = Child(p, 1);
        }
    }
    return result;
}

AvlNode* AvlTree::UpperBound(std::uint32_t key) const
{
    AvlNode* result = nullptr;
    for (AvlNode* p = Root(); p;)
    {
        if (p->item > key)
        {
            result = p;
            p = Child(p, 0);
        }
        else
        {
            p = Child(p, 1);
        }
    }
    return result;
}

AvlNode* AvlTree::Next(const AvlNode* node)
{
    if (node->child[1])
    {
        AvlNode* n = Child(node, 1);
        while (n->child[0])
        {
            n = Child(n, 0);
        }
        return n;
    }
    // Without a right subtree, the successor is the first ancestor reached from its left side;
    // climbing past the root gives null.
    AvlNode* p = N(node->parent);
    while (p && p->child[1] == W(node))
    {
        node = p;
        p = N(p->parent);
    }
    return p;
}

AvlNode* AvlTree::Prev(const AvlNode* node)
{
    if (node->child[0])
    {
        AvlNode* n = Child(node, 0);
        while (n->child[1])
        {
            n = Child(n, 1);
        }
        return n;
    }
    AvlNode* p = N(node->parent);
    while (p && p->child[0] == W(node))
    {
        node = p;
        p = N(p->parent);
    }
    return p;
}

// A null parent stands for the header, so node becomes the root. A null node empties the slot. The
// cached ends and count are left to the caller.
void AvlTree::SetChildOf(AvlNode* parent, int side, AvlNode* node)
{
    if (parent)
    {
        parent->child[side] = W(node);
    }
    else
    {
        head.child[0] = W(node);
    }
    if (node)
    {
        node->parent = W(parent);
    }
}

// The child of top on the given side takes top's place; top becomes its child on the other side.
void AvlTree::Rotate(AvlNode* top, int side)
{
    AvlNode* risen = Child(top, side);
    AvlNode* inner = Child(risen, !side);
    // Read before top->parent is overwritten, because risen must be hung where top was.
    AvlNode* up = N(top->parent);
    const int upSide = up ? SideOf(up, top) : 0;
    top->child[side] = W(inner);
    if (inner)
    {
        inner->parent = W(top);
    }
    risen->child[!side] = W(top);
    top->parent = W(risen);
    SetChildOf(up, upSide, risen);
}

void AvlTree::Insert(AvlNode* node, std::uint32_t key)
{
    node->child[0] = node->child[1] = 0;
    node->item = key;
    node->balance = 0;
    node->direction = 0;
    AvlNode* p = Root();
    if (!p)
    {
        SetChildOf(nullptr, 0, node);
        leftmost = rightmost = W(node);
        count = 1;
        return;
    }
    // Descend (right past smaller keys, left otherwise, so equal keys end up after the new node),
    // remembering the deepest node whose balance is not 0.
    AvlNode* pivot = nullptr;
    int side = 0;
    for (;;)
    {
        if (p->balance)
        {
            pivot = p;
        }
        side = p->item < key ? 1 : 0;
        p->direction = static_cast<std::uint8_t>(side);
        AvlNode* next = Child(p, side);
        if (!next)
        {
            break;
        }
        p = next;
    }
    SetChildOf(p, side, node);
    ++count;
    if (side == 0 && W(p) == leftmost)
    {
        leftmost = W(node);
    }
    if (side == 1 && W(p) == rightmost)
    {
        rightmost = W(node);
    }

    // Nodes between pivot and the new node all had balance 0, so they now lean toward the side
    // taken. Without a pivot this starts at the root, and nothing needs rotating.
    AvlNode* below = pivot ? Child(pivot, pivot->direction) : Root();
    for (AvlNode* q = below; q != node; q = Child(q, q->direction))
    {
        q->balance = q->direction ? 1 : -1;
    }
    if (!pivot)
    {
        return;
    }
    const int d = pivot->direction;
    const int sg = d ? 1 : -1;
    // The shorter side of pivot was filled, so its height is unchanged and no ancestor is
    // affected.
    if (pivot->balance == -sg)
    {
        pivot->balance = 0;
        return;
    }
    if (below->balance == sg)
    {
        Rotate(pivot, d);
        pivot->balance = 0;
        below->balance = 0;
        return;
    }
    // Opposite leans need two rotations. Inserting 10, 30, 20 makes 10 the pivot with 30 below it;
    // 20 first rises over 30, then over 10, and ends as their parent.
    AvlNode* grand = Child(below, !d);
    Rotate(below, !d);
    Rotate(pivot, d);
    // The subtrees of grand are shared out between pivot and below; the one that receives the
    // shorter subtree leans away from it.
    pivot->balance = static_cast<std::int8_t>(grand->balance == sg ? -sg : 0);
    below->balance = static_cast<std::int8_t>(grand->balance == -sg ? sg : 0);
    grand->balance = 0;
}

void AvlTree::Erase(AvlNode* node)
{
    // The new ends are found while node is still linked, since Next and Prev follow its links.
    if (W(node) == leftmost)
    {
        leftmost = W(Next(node));
    }
    if (W(node) == rightmost)
    {
        rightmost = W(Prev(node));
    }

    // Unlink, remembering where a subtree became one level lower.
    AvlNode* parent;
    int side;
    if (node->child[0] && node->child[1])
    {
        AvlNode* successor = Child(node, 1);
        while (successor->child[0])
        {
            successor = Child(successor, 0);
        }
        if (N(successor->parent) == node)
        {
            // The successor rises together with its own right subtree, so its right side is the
            // one that lost a level, and repair starts at the successor itself.
            parent = successor;
            side = 1;
        }
        else
        {
            parent = N(successor->parent);
            side = 0;
            SetChildOf(parent, 0, Child(successor, 1));
            successor->child[1] = node->child[1];
            Child(node, 1)->parent = W(successor);
        }
        successor->child[0] = node->child[0];
        Child(node, 0)->parent = W(successor);
        successor->balance = node->balance;
        AvlNode* up = N(node->parent);
        SetChildOf(up, up ? SideOf(up, node) : 0, successor);
    }
    else
    {
        AvlNode* only = node->child[0] ? Child(node, 0) : Child(node, 1);
        parent = N(node->parent);
        side = parent ? SideOf(parent, node) : 0;
        SetChildOf(parent, side, only);
    }
    --count;

    // On each pass, the subtree on the given side of parent has just become one level lower.
    while (parent)
    {
        const int sg = side ? 1 : -1;
        AvlNode* top;
        if (parent->balance == sg)
        {
            parent->balance = 0;
            top = parent;
        }
        else if (parent->balance == 0)
        {
            parent->balance = static_cast<std::int8_t>(-sg);
            return;
        }
        else
        {
            const int other = !side;
            AvlNode* sibling = Child(parent, other);
            if (sibling->balance == 0)
            {
                // With an evenly balanced sibling the rotated subtree keeps its former height, so
                // the repair can stop.
                Rotate(parent, other);
                parent->balance = static_cast<std::int8_t>(-sg);
                sibling->balance = static_cast<std::int8_t>(sg);
                return;
            }
            if (sibling->balance == -sg)
            {
                Rotate(parent, other);
                parent->balance = 0;
                sibling->balance = 0;
                top = sibling;
            }
            else
            {
                // The sibling leans inward, so its inner child rises twice. The result is one
                // level lower, and the climb continues.
                AvlNode* grand = Child(sibling, side);
                Rotate(sibling, side);
                Rotate(parent, other);
                parent->balance = static_cast<std::int8_t>(grand->balance == -sg ? sg : 0);
                sibling->balance = static_cast<std::int8_t>(grand->balance == sg ? -sg : 0);
                grand->balance = 0;
                top = grand;
            }
        }
        AvlNode* up = N(top->parent);
        if (up)
        {
            side = SideOf(up, top);
        }
        parent = up;
    }
}

// The tree's shape stays the same, so no rebalancing is needed. The item is not copied: the caller
// must give replacement a key that fits the same position in order.
void AvlTree::Replace(AvlNode* node, AvlNode* replacement)
{
    replacement->child[0] = node->child[0];
    replacement->child[1] = node->child[1];
    replacement->balance = node->balance;
    AvlNode* up = N(node->parent);
    SetChildOf(up, up ? SideOf(up, node) : 0, replacement);
    for (int side = 0; side < 2; ++side)
    {
        if (AvlNode* c = Child(replacement, side))
        {
            c->parent = W(replacement);
        }
    }
    if (leftmost == W(node))
    {
        leftmost = W(replacement);
    }
    if (rightmost == W(node))
    {
        rightmost = W(replacement);
    }
}
