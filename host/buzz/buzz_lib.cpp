// Folder library: host/buzz
