// Advertising and analytics (arrive with the advertising work).
