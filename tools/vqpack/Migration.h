#pragma once
// Codeword migration: a codeword whose blocks would lose least by going to
// their next-nearest codewords gives them up and takes half of a cluster
// with a large error, split along its principal axis. A move is judged on
// the clusters it touches alone (the two, those that take the donor's
// blocks and the receiver's nearest neighbours): their blocks are
// re-clustered among their own codewords, and the move is made only when
// that lowers their error. A round makes every such move that touches no
// cluster another move of the round touched, then Lloyd passes settle the
// whole codebook.
#include "tools/vqpack/BoundedKMeans.h"

// One round; returns the number of clusters changed (0: no move would help).
int migrationRound(BoundedKMeans& kmeans, int maxPasses);
