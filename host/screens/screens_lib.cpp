// Folder library: host/screens
