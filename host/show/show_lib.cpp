// Folder library: host/show
